#include "platform/ResultSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

namespace vemo {
namespace {

using Member = CResultSet::Member;
using Members = std::vector<Member>;

constexpr std::string_view kSetAsideSuffix = ".vemo-old";
constexpr std::string_view kRecordSuffix = ".vemo-set";
// An earlier version's records ("vemo-set 1") tell no files apart: they are
// left as they stand, with their runs' temporary files.
constexpr std::string_view kRecordHeader = "vemo-set 2";
constexpr size_t kRecordHeaderFields = 2;  // the header and the record's own file
constexpr size_t kMemberFields = 5;
constexpr off_t kMaxRecordBytes = off_t{1} << 20;

std::function<int()> g_step;

// False (errno set, the call not made) where a test fails this step.
bool Step() {
    const int error = g_step ? g_step() : 0;
    errno = error;
    return error == 0;
}

bool Rename(const std::string& from, const std::string& to) {
    return Step() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameWhereNoneStands(const std::string& from, const std::string& to) {
    return Step() && PutFileWhereNoneStands(from, to);
}

// True when nothing stands under path any more.
bool Unlink(const std::string& path) {
    return Step() && (unlink(path.c_str()) == 0 || errno == ENOENT);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// A file as it is now: its device and inode, and its size and modification
// time, which tell it from a later file that took a removed one's inode.
std::string IdOf(const struct stat& info) {
    char text[128];
    std::snprintf(text, sizeof text, "%llu:%llu:%lld:%lld.%09ld",
                  static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino),
                  static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                  info.st_mtim.tv_nsec);
    return text;
}

// The record's own file: its device and inode.
std::string SelfIdOf(const struct stat& info) {
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// What stands under a path of the set.
enum class Holds { kNothing, kRecorded, kOther };

Holds WhatHolds(const std::string& path, const std::string& id) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Holds::kNothing : Holds::kOther;
    return IdOf(info) == id ? Holds::kRecorded : Holds::kOther;
}

bool IsRecorded(const std::string& path, const std::string& id) {
    return WhatHolds(path, id) == Holds::kRecorded;
}

// The record's text: its header, its own file, then each member's names in
// its folder and its files, each field ended by a NUL byte (the one byte no
// name holds).
std::string RecordText(const std::string& selfId, const Members& members) {
    std::string text = std::string(kRecordHeader) + '\0' + selfId + '\0';
    auto nameOf = [](const std::string& path) { return path.empty() ? path : NameOf(path); };
    for (const Member& m : members)
        for (const std::string& field :
             {NameOf(m.path), nameOf(m.tempPath), nameOf(m.backupPath), m.tempId, m.backupId})
            text += field + '\0';
    return text;
}

// A name of the record's own owner with suffix, or empty.
bool OwnedName(const std::string& name, std::string_view suffix, std::string_view owner) {
    return name.empty() || (EndsWith(name, suffix) && OwnerOf(name) == owner);
}

// The record's text, when the file at path is provably this user's run's
// own: this user's, open to no one else (a record is made so), with no other
// name (a file another user may write, linked under a record's name, would
// hold their text), and the very file its run made (which wrote its device
// and inode into it).
bool ReadOwnRecord(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A record is a few hundred bytes; a larger file is no record.
    const bool own = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                     info.st_nlink == 1 && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
                     info.st_size < kMaxRecordBytes;
    if (own) {
        text.resize(static_cast<size_t>(info.st_size));
        ssize_t got = 0;
        for (size_t at = 0; at < text.size(); at += static_cast<size_t>(got))
            if ((got = read(fd, text.data() + at, text.size() - at)) <= 0) break;
        if (got < 0) text.clear();
    }
    close(fd);
    const std::string self = std::string(kRecordHeader) + '\0' + SelfIdOf(info) + '\0';
    return own && text.compare(0, self.size(), self) == 0;
}

// Reads the record named record in folder; false when it is no record this
// process may act on (ReadOwnRecord), or names anything but plain names in
// its folder and its owner's own temporary and set-aside files.
bool ReadRecord(const std::string& folder, const std::string& record, Members& members) {
    std::string text;
    if (!ReadOwnRecord(folder + record, text)) return false;
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos) return false;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() <= kRecordHeaderFields ||
        (fields.size() - kRecordHeaderFields) % kMemberFields != 0)
        return false;
    const std::string_view owner = OwnerOf(record);
    for (size_t i = kRecordHeaderFields; i < fields.size(); i += kMemberFields) {
        const std::string &name = fields[i], &temp = fields[i + 1], &backup = fields[i + 2];
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            !OwnedName(temp, kTempSuffix, owner) || !OwnedName(backup, kSetAsideSuffix, owner))
            return false;
        members.push_back(Member{folder + name, temp.empty() ? temp : folder + temp,
                                 backup.empty() ? backup : folder + backup, fields[i + 3],
                                 fields[i + 4]});
    }
    return true;
}

// Where a step of putting a set right failed: the member's path, and errno.
struct StepFailed {
    std::string path;
    int error = 0;
};

bool Failed(const Member& m, StepFailed& failed) {
    failed = StepFailed{m.path, errno ? errno : EIO};
    return false;
}

// Whether the set's own hidden names hold the files recorded or none:
// otherwise the set is not provably as recorded, and nothing is done to it.
bool OwnNamesAsRecorded(const Members& members, StepFailed& failed) {
    for (const Member& m : members)
        if ((!m.tempPath.empty() && WhatHolds(m.tempPath, m.tempId) == Holds::kOther) ||
            (!m.backupPath.empty() && WhatHolds(m.backupPath, m.backupId) == Holds::kOther)) {
            errno = EEXIST;
            return Failed(m, failed);
        }
    return true;
}

// Every new member went in: none waits under its temporary name.
bool AllNewIn(const Members& members) {
    return std::none_of(members.begin(), members.end(), [](const Member& m) {
        return !m.tempPath.empty() && IsRecorded(m.tempPath, m.tempId);
    });
}

// Completes a set whose new members all went in: the set-aside ones go.
bool RollForward(const Members& members, StepFailed& failed) {
    for (const Member& m : members)
        if (!m.backupPath.empty() && IsRecorded(m.backupPath, m.backupId) && !Unlink(m.backupPath))
            return Failed(m, failed);
    return true;
}

// Puts the previous set back: the new members that went in go back under
// their temporary names, the set-aside ones come back where no other file
// took their names since (a newer file under a name keeps it, and the
// set-aside one it stands for goes), and the new files go. Only the very
// files recorded are moved or removed. Each step is one that a repeat after
// a kill or a failure finds done or does: the new files are removed last,
// so a repeat decides as the first did (AllNewIn).
bool RollBack(const std::string& folder, const Members& members, StepFailed& failed) {
    for (const Member& m : members) {
        if (m.tempPath.empty() || !IsRecorded(m.path, m.tempId)) continue;
        if (!Rename(m.path, m.tempPath)) {
            if (errno == ENOENT) continue;  // gone from the name just now
            return Failed(m, failed);
        }
        // Another file took the name just before the rename: it goes back.
        if (!IsRecorded(m.tempPath, m.tempId) && !RenameWhereNoneStands(m.tempPath, m.path))
            return Failed(m, failed);
    }
    for (const Member& m : members) {
        if (m.backupPath.empty() || !IsRecorded(m.backupPath, m.backupId) ||
            RenameWhereNoneStands(m.backupPath, m.path))
            continue;
        if (errno != EEXIST || !Unlink(m.backupPath)) return Failed(m, failed);
    }
    if (!SyncFolder(folder)) return Failed(members.front(), failed);
    for (const Member& m : members)
        if (!m.tempPath.empty() && IsRecorded(m.tempPath, m.tempId) && !Unlink(m.tempPath))
            return Failed(m, failed);
    return true;
}

// Whether this process may settle the record named record. Under the
// folder's lock no run is putting a set in place, so any record of this host
// is a killed run's or one its run could not put right. Without a lock (a
// file system that has none) only an ended process's of this boot, or this
// process's own.
bool MaySettle(const std::string& record, bool locked) {
    return OwnerOnThisHost(record) && (locked || OwnerEnded(record) || OwnerIsThisProcess(record));
}

// What settling a folder's records left.
struct Settled {
    std::vector<std::string> keep;  // the owners of the records left
    // The members of the records that a failed step left, and its error.
    std::vector<std::string> unsettled;
    int error = 0;

    bool Unsettled(const std::string& path) const {
        return std::find(unsettled.begin(), unsettled.end(), path) != unsettled.end();
    }
};

// Settles every record of folder that this process may settle and that is
// as it recorded: completes its set when every new member went in,
// otherwise puts the previous set back.
Settled SettleRecords(const std::string& folder, bool locked) {
    Settled settled;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return settled;
    std::vector<std::string> records;
    while (const dirent* entry = readdir(dir))
        if (EndsWith(entry->d_name, kRecordSuffix)) records.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& record : records) {
        Members members;
        StepFailed failed;
        if (MaySettle(record, locked) && ReadRecord(folder, record, members) &&
            OwnNamesAsRecorded(members, failed)) {
            const bool done = AllNewIn(members) ? RollForward(members, failed)
                                                : RollBack(folder, members, failed);
            if (done && SyncFolder(folder) && Unlink(folder + record)) continue;
            // It stays, with its files, for a later writer.
            for (const Member& m : members) settled.unsettled.push_back(m.path);
            settled.error = done ? (errno ? errno : EIO) : failed.error;
        }
        settled.keep.emplace_back(OwnerOf(record));
    }
    return settled;
}

// Whether folder holds anything a writer puts right: a record, a lock file
// a killed run left, or an abandoned temporary file.
bool NeedsTidying(const std::string& folder) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool needs = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        needs = EndsWith(name, kRecordSuffix) || name == CFolderLock::kLockFileName ||
                (EndsWith(name, kTempSuffix) && OwnerEnded(name));
        if (needs) break;
    }
    closedir(dir);
    return needs;
}

}  // namespace

CResultSet::~CResultSet() {
    Discard();
}

bool CResultSet::Add(CTextWriter& writer) {
    if (!writer.Finish()) return false;
    if (!writer.m_finished) return true;  // never opened: no file to add
    Member member;
    member.path = writer.m_path;
    member.tempPath = writer.m_tempPath;
    m_members.push_back(member);
    writer.m_finished = false;
    writer.m_tempPath.clear();
    return true;
}

std::string CResultSet::Folder() const {
    return m_members.empty() ? std::string() : DirectoryOf(m_members[0].path);
}

void CResultSet::AddAbsent(const std::string& path) {
    Member member;
    member.path = path;
    m_members.push_back(member);
}

bool CResultSet::NameFiles(size_t& failed) {
    for (failed = 0; failed < m_members.size(); ++failed) {
        Member& m = m_members[failed];
        struct stat info {};
        if (!m.tempPath.empty()) {
            if (lstat(m.tempPath.c_str(), &info) != 0) return false;
            m.tempId = IdOf(info);
        }
        if (lstat(m.path.c_str(), &info) != 0) {
            if (errno == ENOENT) continue;  // nothing to set aside
            return false;
        }
        if (S_ISDIR(info.st_mode)) {  // a folder is never moved
            errno = EISDIR;
            return false;
        }
        m.backupPath = OwnName(DirectoryOf(m.path), kSetAsideSuffix);
        m.backupId = IdOf(info);
    }
    return true;
}

bool CResultSet::WriteRecord(const std::string& folder) {
    std::string temp;
    const int fd = CreateTempFile(folder, temp);
    if (fd < 0) return false;
    struct stat self {};
    bool written = fstat(fd, &self) == 0;
    const std::string text = RecordText(SelfIdOf(self), m_members);
    written = written && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int error = written ? 0 : (errno ? errno : ENOSPC);
    if (written && fsync(fd) != 0) written = false, error = errno;
    if (close(fd) != 0 && written) written = false, error = errno;
    const std::string record = OwnName(folder, kRecordSuffix);
    if (written && !(Step() && PutFileInPlace(temp, record))) written = false, error = errno;
    if (!written) {
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    m_recordPath = record;
    if (SyncFolder(folder)) return true;
    error = errno;
    unlink(record.c_str());
    m_recordPath.clear();
    errno = error;
    return false;
}

bool CResultSet::Fail(size_t member, int error) {
    m_failedPath = m_members[member].path;
    m_error = error;
    if (!m_recordPath.empty()) {
        StepFailed failed;
        if (OwnNamesAsRecorded(m_members, failed) && RollBack(Folder(), m_members, failed)) {
            Unlink(m_recordPath);  // one left behind finds nothing to do
        } else {
            // The previous set is not back whole: the record and the new
            // files stay for the next writer here, and the failure told is
            // the one that leaves a member out of place.
            m_failedPath = failed.path;
            m_error = failed.error;
            for (Member& m : m_members) m.tempPath.clear();
        }
        m_recordPath.clear();
    }
    Discard();
    return false;
}

bool CResultSet::PutInPlace() {
    if (m_members.empty()) return true;
    const std::string folder = Folder();
    const CFolderLock lock(folder, true, m_wait);
    if (lock.Busy()) {
        m_busy = lock.Error() == EWOULDBLOCK;
        Fail(0, lock.Error());
        if (!m_busy) m_failedPath = lock.Path();  // a lock file not open to this user
        return false;
    }
    // A killed run's set is whole again before this one goes; one that
    // could not be put right keeps its names.
    const Settled settled = SettleRecords(folder, lock.Held());
    for (size_t i = 0; i < m_members.size(); ++i)
        if (settled.Unsettled(m_members[i].path)) return Fail(i, settled.error);
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i].tempPath.empty() &&
            !GiveAttributesOf(m_members[i].path, m_members[i].tempPath))
            return Fail(i, errno);
    size_t failed = 0;
    if (!NameFiles(failed)) return Fail(failed, errno);
    if (!WriteRecord(folder)) return Fail(0, errno);
    for (size_t i = 0; i < m_members.size(); ++i) {
        const Member& m = m_members[i];
        if (m.backupPath.empty()) continue;
        if (!Rename(m.path, m.backupPath)) {
            if (errno == ENOENT) continue;  // gone since: nothing to set aside
            return Fail(i, errno);
        }
        // Another file took the name just before: it goes back, and this
        // set does not go over it.
        if (!IsRecorded(m.backupPath, m.backupId)) {
            RenameWhereNoneStands(m.backupPath, m.path);
            return Fail(i, EAGAIN);
        }
    }
    // Nor over a file that took a name since its member was set aside.
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i].tempPath.empty() &&
            !RenameWhereNoneStands(m_members[i].tempPath, m_members[i].path))
            return Fail(i, errno);
    if (!SyncFolder(folder)) return Fail(0, errno);
    // In place. A step of clearing up that fails leaves the record, and the
    // next writer here completes it.
    StepFailed ignored;
    if (RollForward(m_members, ignored) && SyncFolder(folder)) Unlink(m_recordPath);
    m_recordPath.clear();
    m_members.clear();
    return true;
}

void CResultSet::Discard() {
    for (Member& m : m_members)
        if (!m.tempPath.empty()) unlink(m.tempPath.c_str());
    m_members.clear();
}

bool TidyFolder(const std::string& folder, const std::string& path) {
    if (!NeedsTidying(folder)) return true;
    const CFolderLock lock(folder, false);
    if (lock.Busy()) return true;
    const Settled settled = SettleRecords(folder, lock.Held());
    RemoveStaleTempFiles(folder, settled.keep);
    if (path.empty() || !settled.Unsettled(path)) return true;
    errno = settled.error;
    return false;
}

void SetResultStepForTests(std::function<int()> step) {
    g_step = std::move(step);
}

}  // namespace vemo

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

constexpr std::string_view kSetAsideSuffix = ".vemo-old";
constexpr std::string_view kRecordSuffix = ".vemo-set";
constexpr std::string_view kRecordHeader = "vemo-set 1";
constexpr off_t kMaxRecordBytes = off_t{1} << 20;

std::function<void()> g_step;

void Step() {
    if (g_step) g_step();
}

bool Rename(const std::string& from, const std::string& to) {
    Step();
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void Unlink(const std::string& path) {
    Step();
    unlink(path.c_str());
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// One member of a record: the names, in its folder, of the member, its new
// file (empty: none) and its set-aside previous file (empty: none stood).
struct RecordedMember {
    std::string name, temp, backup;
};

// The record's text: its header, then each member's three names, each name
// ended by a NUL byte (the one byte no name holds).
std::string RecordText(const std::vector<RecordedMember>& members) {
    std::string text = std::string(kRecordHeader) + '\0';
    for (const RecordedMember& m : members) {
        for (const std::string* name : {&m.name, &m.temp, &m.backup}) {
            text += *name;
            text += '\0';
        }
    }
    return text;
}

// A name of the record's own owner with suffix, or empty.
bool OwnedName(const std::string& name, std::string_view suffix, std::string_view owner) {
    return name.empty() || (EndsWith(name, suffix) && OwnerOf(name) == owner);
}

// Reads the record at path (named record); false when it is no record this
// process may act on: another user's, or naming anything but plain names in
// its folder and its owner's own files.
bool ReadRecord(const std::string& path, const std::string& record,
                std::vector<RecordedMember>& members) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    std::string text;
    // A record is a few hundred bytes; a larger file is no record.
    const bool mine = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                      info.st_size < kMaxRecordBytes;
    if (mine) {
        text.resize(static_cast<size_t>(info.st_size));
        ssize_t got = 0;
        for (size_t at = 0; at < text.size(); at += static_cast<size_t>(got))
            if ((got = read(fd, text.data() + at, text.size() - at)) <= 0) break;
        if (got < 0) text.clear();
    }
    close(fd);
    if (!mine || text.empty()) return false;
    std::vector<std::string> names;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos) return false;
        names.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (names.empty() || names[0] != kRecordHeader || names.size() % 3 != 1) return false;
    const std::string_view owner = OwnerOf(record);
    for (size_t i = 1; i < names.size(); i += 3) {
        const RecordedMember m{names[i], names[i + 1], names[i + 2]};
        if (m.name.empty() || m.name == "." || m.name == ".." ||
            m.name.find('/') != std::string::npos || !OwnedName(m.temp, kTempSuffix, owner) ||
            !OwnedName(m.backup, kSetAsideSuffix, owner))
            return false;
        members.push_back(m);
    }
    return true;
}

// Puts right the set of a killed run: when every new member went in, the
// set-aside ones go; otherwise the new ones go and the set-aside ones come
// back. Each step is one that a repeat after another kill finds done or does:
// the new files are removed last, so a repeat decides as the first did.
void SettleRecord(const std::string& folder, const std::vector<RecordedMember>& members) {
    const bool allIn = std::none_of(members.begin(), members.end(), [&](const RecordedMember& m) {
        return !m.temp.empty() && Exists(folder + m.temp);
    });
    if (allIn) {
        for (const RecordedMember& m : members)
            if (!m.backup.empty() && Exists(folder + m.backup)) Unlink(folder + m.backup);
        return;
    }
    // A new member that went in where nothing stood goes out.
    for (const RecordedMember& m : members)
        if (m.backup.empty() && !m.temp.empty() && !Exists(folder + m.temp) &&
            Exists(folder + m.name))
            Unlink(folder + m.name);
    for (const RecordedMember& m : members)
        if (!m.backup.empty() && Exists(folder + m.backup))
            Rename(folder + m.backup, folder + m.name);
    SyncFolder(folder);
    for (const RecordedMember& m : members)
        if (!m.temp.empty() && Exists(folder + m.temp)) Unlink(folder + m.temp);
}

// Settles every record of folder whose process ended; the owners of the
// records left (live runs', or none this process may act on).
std::vector<std::string> SettleRecords(const std::string& folder) {
    std::vector<std::string> live;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return live;
    std::vector<std::string> records;
    while (const dirent* entry = readdir(dir))
        if (EndsWith(entry->d_name, kRecordSuffix)) records.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& record : records) {
        std::vector<RecordedMember> members;
        if (!OwnerEnded(record) || !ReadRecord(folder + record, record, members)) {
            live.emplace_back(OwnerOf(record));
            continue;
        }
        SettleRecord(folder, members);
        SyncFolder(folder);
        Unlink(folder + record);
    }
    return live;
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

bool CResultSet::NameBackups(size_t& failed) {
    for (failed = 0; failed < m_members.size(); ++failed) {
        Member& m = m_members[failed];
        struct stat info {};
        if (lstat(m.path.c_str(), &info) != 0) {
            if (errno == ENOENT) continue;  // nothing to set aside
            return false;
        }
        if (S_ISDIR(info.st_mode)) {  // a folder is never moved
            errno = EISDIR;
            return false;
        }
        m.backupPath = OwnName(DirectoryOf(m.path), kSetAsideSuffix);
    }
    return true;
}

bool CResultSet::WriteRecord(const std::string& folder) {
    std::vector<RecordedMember> members;
    for (const Member& m : m_members)
        members.push_back(RecordedMember{NameOf(m.path),
                                         m.tempPath.empty() ? "" : NameOf(m.tempPath),
                                         m.backupPath.empty() ? "" : NameOf(m.backupPath)});
    const std::string text = RecordText(members);
    std::string temp;
    const int fd = CreateTempFile(folder, temp);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int error = written ? 0 : (errno ? errno : ENOSPC);
    if (written && fsync(fd) != 0) written = false, error = errno;
    if (close(fd) != 0 && written) written = false, error = errno;
    const std::string record = OwnName(folder, kRecordSuffix);
    if (written) Step();
    if (written && !PutFileInPlace(temp, record)) written = false, error = errno;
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

void CResultSet::Restore() {
    for (auto m = m_members.rbegin(); m != m_members.rend(); ++m) {
        if (m->setAside) {
            // Over the new member, when it went in: the old one is back at once.
            if (std::rename(m->backupPath.c_str(), m->path.c_str()) == 0) m->setAside = false;
        } else if (m->placed) {
            unlink(m->path.c_str());
        }
        m->placed = false;
    }
    if (!m_recordPath.empty()) unlink(m_recordPath.c_str());
    m_recordPath.clear();
}

bool CResultSet::Fail(size_t member, int error) {
    m_failedPath = m_members[member].path;
    m_error = error;
    Restore();
    Discard();
    return false;
}

bool CResultSet::PutInPlace() {
    if (m_members.empty()) return true;
    const std::string folder = DirectoryOf(m_members[0].path);
    const CFolderLock lock(folder, true, m_wait);
    if (lock.Busy()) {
        m_busy = true;
        return Fail(0, EWOULDBLOCK);
    }
    SettleRecords(folder);  // a killed run's set is whole again before this one goes
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i].tempPath.empty() &&
            !GiveAttributesOf(m_members[i].path, m_members[i].tempPath))
            return Fail(i, errno);
    size_t failed = 0;
    if (!NameBackups(failed)) return Fail(failed, errno);
    if (!WriteRecord(folder)) return Fail(0, errno);
    for (size_t i = 0; i < m_members.size(); ++i) {
        Member& m = m_members[i];
        if (m.backupPath.empty()) continue;
        if (!Rename(m.path, m.backupPath)) return Fail(i, errno);
        m.setAside = true;
    }
    for (size_t i = 0; i < m_members.size(); ++i) {
        Member& m = m_members[i];
        if (m.tempPath.empty()) continue;
        Step();
        if (!PutFileInPlace(m.tempPath, m.path)) return Fail(i, errno);
        m.placed = true;
        m.tempPath.clear();  // the name is free again
    }
    if (!SyncFolder(folder)) return Fail(0, errno);
    for (Member& m : m_members)
        if (m.setAside) Unlink(m.backupPath);
    Unlink(m_recordPath);
    m_recordPath.clear();
    m_members.clear();
    return true;
}

void CResultSet::Discard() {
    for (Member& m : m_members)
        if (!m.tempPath.empty()) unlink(m.tempPath.c_str());
    m_members.clear();
}

void TidyFolder(const std::string& folder) {
    const CFolderLock lock(folder, false);
    if (lock.Busy()) return;
    RemoveStaleTempFiles(folder, SettleRecords(folder));
}

void SetResultStepForTests(std::function<void()> step) {
    g_step = std::move(step);
}

}  // namespace vemo

#include "platform/SetRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// Records of earlier versions named files by device and inode, which a
// remount changes: they are left as they stand, with their files.
constexpr std::string_view kRecordHeader = "vemo-set 3";
constexpr size_t kMemberFields = 5;
constexpr off_t kMaxRecordBytes = off_t{1} << 20;

std::function<int()> g_step;
bool g_noLinks = false;

// False (errno set, the call not made) where a test fails this step.
bool Step() {
    const int error = g_step ? g_step() : 0;
    errno = error;
    return error == 0;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// What stands under a path of the set.
enum class Holds { kNothing, kRecorded, kOther };

Holds WhatHolds(const std::string& path, const std::string& id) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Holds::kNothing : Holds::kOther;
    return IdOf(info) == id ? Holds::kRecorded : Holds::kOther;
}

// The text of a file at path that may be a record: a regular file of a
// record's size; false when it is none or cannot be read.
bool ReadRecordText(const std::string& path, std::string& text, struct stat& info) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A record is a few hundred bytes; a larger file is no record.
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < kMaxRecordBytes;
    if (read) {
        text.resize(static_cast<size_t>(info.st_size));
        ssize_t got = 0;
        for (size_t at = 0; at < text.size(); at += static_cast<size_t>(got))
            if ((got = ::read(fd, text.data() + at, text.size() - at)) <= 0) break;
        read = got >= 0;
    }
    close(fd);
    return read;
}

// Whether the system lets a file's owner alone (and the administrator) give
// a file another name where nobody else may read and write it.
bool OwnerAloneLinks() {
    std::ifstream setting("/proc/sys/fs/protected_hardlinks");
    int on = 0;
    return setting >> on && on == 1;
}

// Whether a file of this user's (info) that may be a record is provably as a
// run of this user's left it: nobody else may write it (by its mode, or its
// access list's mask), and every other name it has (a second link, as a
// hard-link snapshot of the folder makes) is this user's too: only its
// owner could have given it one.
bool ProvablyOwnRecord(const struct stat& info) {
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (info.st_nlink == 1 || OwnerAloneLinks());
}

// The fields of text, each ended by a NUL byte (the one byte no name holds),
// the last one by the text's end where it has none.
std::vector<std::string_view> FieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\0', at), text.size());
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// A name of the set's own with suffix, or empty.
bool OwnOrNone(std::string_view name, std::string_view suffix) {
    return name.empty() || IsOwnName(name, suffix);
}

// A path of folder's for name, or empty for none.
std::string PathOrNone(const std::string& folder, std::string_view name) {
    return name.empty() ? std::string() : folder + std::string(name);
}

// The line of a file a set left under a hidden name.
std::string HiddenLine(const HiddenFile& f) {
    return FormatText("'%s'的%s: '%s'\n", f.member.c_str(),
                      f.previous ? "上次计算结果" : "本次计算结果", f.path.c_str());
}

// The message for a record of this user's (named path, its file info) that
// is not provably as a run of this user's left it, whose set left hidden.
std::string UnprovenRecordText(const std::string& path, const struct stat& info,
                               const std::vector<HiddenFile>& hidden) {
    std::string text = FormatText(
        "记录文件'%s'%s, 不能确定它是本用户的计算留下的, 没有按它放好那组计算结果。"
        "它记下的以下文件现在在隐藏文件中, 没有删除:\n",
        path.c_str(),
        info.st_nlink > 1
            ? FormatText("还有别的名字(共%lu个硬链接)", static_cast<unsigned long>(info.st_nlink))
                  .c_str()
            : "别的用户也能写");
    for (const HiddenFile& f : hidden) text += HiddenLine(f);
    text.pop_back();  // the last line's end
    return text;
}

// The members of the record named record in folder, when it is provably this
// user's own (ProvablyOwnRecord) and a record (MembersOfRecord). A file of
// another user's named like a record is none of this user's, and nothing of
// it counts. Any other file of this user's is left as it stands, and so are
// the temporary files it names: their names go to settled's keep (the sweep
// leaves them); when it is a record whose set left files under hidden names,
// those are told.
std::optional<SetMembers> ReadRecord(const std::string& folder, const std::string& record,
                                     Settled& settled) {
    std::string text;
    struct stat info {};
    if (!ReadRecordText(folder + record, text, info) || info.st_uid != geteuid())
        return std::nullopt;
    std::optional<SetMembers> members = MembersOfRecord(text, folder);
    if (members && ProvablyOwnRecord(info)) return members;
    for (const std::string_view field : FieldsOf(text))
        if (IsOwnName(field, kTempSuffix)) settled.keep.emplace_back(field);
    if (!members) return std::nullopt;
    if (const std::vector<HiddenFile> hidden = HiddenNow(*members); !hidden.empty())
        settled.told.messages.push_back(UnprovenRecordText(folder + record, info, hidden));
    return std::nullopt;
}

// The names of the records in folder.
std::vector<std::string> RecordsIn(const std::string& folder) {
    return NamesIn(folder, [](std::string_view name) { return IsOwnName(name, kRecordSuffix); });
}

bool Failed(const SetMember& m, StepFailed& failed) {
    failed = StepFailed{m.path, errno ? errno : EIO};
    return false;
}

// The new file of m went in under its name: its temporary name holds
// nothing, and the name holds it (not the previous file, however alike).
bool NewIn(const SetMember& m) {
    return !m.tempPath.empty() && WhatHolds(m.tempPath, m.tempId) == Holds::kNothing &&
           IsRecorded(m.path, m.tempId) && !StillInView(m);
}

// The previous file of m is nowhere: not under its set-aside name, nor back
// under its own.
bool PreviousGone(const SetMember& m) {
    return !m.backupPath.empty() && WhatHolds(m.backupPath, m.backupId) == Holds::kNothing &&
           !IsRecorded(m.path, m.backupId);
}

// Whether the set had begun to complete: no new file waits under its
// temporary name, and a previous file is gone (the set removes set-aside
// files only once every new member is in).
bool Completing(const SetMembers& members) {
    bool previousGone = false;
    for (const SetMember& m : members) {
        if (!m.tempPath.empty() && IsRecorded(m.tempPath, m.tempId)) return false;
        previousGone = previousGone || PreviousGone(m);
    }
    return previousGone;
}

// The set was going forward when it was left: it had begun to complete, or
// every new member is in (a new member missing once it had begun was
// replaced or removed since). Known only from where the files stand, never
// from a temporary file missing alone.
bool GoingForward(const SetMembers& members) {
    return Completing(members) ||
           std::all_of(members.begin(), members.end(),
                       [](const SetMember& m) { return m.tempPath.empty() || NewIn(m); });
}

// Puts the record named record in folder right; false (failed set) when a
// step failed, the record then staying. One whose set keeps a file aside
// (kept) stays until the writer is about to let the folder's lock go
// (ForgetTold): whatever ends the writer before, the next one tells it.
bool SettleRecord(const std::string& folder, const std::string& record, const SetMembers& members,
                  StepFailed& failed, std::vector<HiddenFile>& kept) {
    if (!SettleSet(folder, members, failed, kept)) return false;
    if (SyncFolder(folder) && (!kept.empty() || Unlink(folder + record))) return true;
    return Failed(members.front(), failed);
}

// The message for a record that stays: why, and what it left out of view.
std::string UnsettledText(const std::string& folder, const StepFailed& failed,
                          const std::vector<HiddenFile>& hidden) {
    std::string text =
        FormatText("文件夹'%s'中有一组计算结果没有放好, 这次仍没能放好(文件'%s': %s)。",
                   FolderName(folder).c_str(), failed.path.c_str(), std::strerror(failed.error));
    if (hidden.empty()) return text + "以后在该文件夹写文件时会再试。";
    return text + "\n" + HiddenFilesText(hidden);
}

}  // namespace

std::string IdOf(const struct stat& info) {
    char text[96];
    std::snprintf(text, sizeof text, "%llu:%lld:%lld.%09ld",
                  static_cast<unsigned long long>(info.st_uid),
                  static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                  info.st_mtim.tv_nsec);
    return text;
}

bool IsRecorded(const std::string& path, const std::string& id) {
    return WhatHolds(path, id) == Holds::kRecorded;
}

bool StillInView(const SetMember& m) {
    struct stat name {
    }, aside{};
    return !m.backupPath.empty() && lstat(m.path.c_str(), &name) == 0 &&
           lstat(m.backupPath.c_str(), &aside) == 0 && name.st_dev == aside.st_dev &&
           name.st_ino == aside.st_ino;
}

bool Rename(const std::string& from, const std::string& to) {
    return Step() && PutFileInPlace(from, to);
}

bool RenameWhereNoneStands(const std::string& from, const std::string& to) {
    return Step() && PutFileWhereNoneStands(from, to);
}

bool Link(const std::string& from, const std::string& to) {
    if (g_noLinks) {
        errno = EPERM;
        return false;
    }
    return Step() && link(from.c_str(), to.c_str()) == 0;
}

bool Unlink(const std::string& path) {
    return Step() && (unlink(path.c_str()) == 0 || errno == ENOENT);
}

std::string RecordText(const SetMembers& members) {
    // Each field ends in a NUL byte, the one byte no name holds.
    std::string text = std::string(kRecordHeader) + '\0';
    auto nameOf = [](const std::string& path) { return path.empty() ? path : NameOf(path); };
    for (const SetMember& m : members)
        for (const std::string& field :
             {NameOf(m.path), nameOf(m.tempPath), nameOf(m.backupPath), m.tempId, m.backupId})
            text += field + '\0';
    return text;
}

std::optional<SetMembers> MembersOfRecord(std::string_view text, const std::string& folder) {
    if (text.empty() || text.back() != '\0') return std::nullopt;  // cut short
    const std::vector<std::string_view> fields = FieldsOf(text);
    if (fields.front() != kRecordHeader || fields.size() == 1 ||
        (fields.size() - 1) % kMemberFields != 0)
        return std::nullopt;
    SetMembers members;
    for (size_t i = 1; i < fields.size(); i += kMemberFields) {
        const std::string_view name = fields[i], temp = fields[i + 1], backup = fields[i + 2];
        if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos ||
            !OwnOrNone(temp, kTempSuffix) || !OwnOrNone(backup, kSetAsideSuffix))
            return std::nullopt;
        members.push_back(SetMember{folder + std::string(name), PathOrNone(folder, temp),
                                    PathOrNone(folder, backup), std::string(fields[i + 3]),
                                    std::string(fields[i + 4])});
    }
    return members;
}

namespace {

bool OwnNamesAsRecorded(const SetMembers& members, StepFailed& failed) {
    // A second name of the file under the member's name is the set's own
    // whatever was written into that file since.
    for (const SetMember& m : members)
        if ((!m.tempPath.empty() && WhatHolds(m.tempPath, m.tempId) == Holds::kOther) ||
            (!m.backupPath.empty() && WhatHolds(m.backupPath, m.backupId) == Holds::kOther &&
             !StillInView(m))) {
            errno = EEXIST;
            return Failed(m, failed);
        }
    return true;
}

// Each step is one that a repeat after a kill or a failure finds done or
// does: a new file goes back under its temporary name, where it no longer
// counts as in, before anything else, and the new files are removed last,
// so a repeat decides as the first did (GoingForward).
bool RollBack(const std::string& folder, const SetMembers& members, StepFailed& failed,
              std::vector<HiddenFile>& kept) {
    for (const SetMember& m : members) {
        if (!NewIn(m)) continue;
        if (!RenameWhereNoneStands(m.path, m.tempPath)) {
            if (errno == ENOENT) continue;  // gone from the name just now
            return Failed(m, failed);
        }
        // Another file took the name just before the rename: it goes back.
        if (!IsRecorded(m.tempPath, m.tempId) && !RenameWhereNoneStands(m.tempPath, m.path))
            return Failed(m, failed);
    }
    for (const SetMember& m : members) {
        if (StillInView(m)) {  // the second name alone goes
            if (!Unlink(m.backupPath)) return Failed(m, failed);
            continue;
        }
        if (m.backupPath.empty() || !IsRecorded(m.backupPath, m.backupId)) continue;
        if (RenameWhereNoneStands(m.backupPath, m.path)) continue;
        if (errno != EEXIST) return Failed(m, failed);
        // The name holds another file now: the previous one stays aside,
        // never removed, and is told.
        kept.push_back(HiddenFile{m.path, m.backupPath, true, true});
    }
    if (!SyncFolder(folder)) return Failed(members.front(), failed);
    for (const SetMember& m : members)
        if (!m.tempPath.empty() && IsRecorded(m.tempPath, m.tempId) && !Unlink(m.tempPath))
            return Failed(m, failed);
    return true;
}

}  // namespace

bool RollForward(const SetMembers& members, StepFailed& failed, std::vector<HiddenFile>& kept) {
    for (const SetMember& m : members) {
        if (m.backupPath.empty() || !IsRecorded(m.backupPath, m.backupId) || StillInView(m))
            continue;
        // A new member that was replaced or removed since takes nothing of
        // the previous set with it.
        if (!m.tempPath.empty() && !NewIn(m)) {
            kept.push_back(HiddenFile{m.path, m.backupPath, true, true});
            continue;
        }
        if (!Unlink(m.backupPath)) return Failed(m, failed);
    }
    return true;
}

bool SettleSet(const std::string& folder, const SetMembers& members, StepFailed& failed,
               std::vector<HiddenFile>& kept) {
    if (!OwnNamesAsRecorded(members, failed)) return false;
    return GoingForward(members) ? RollForward(members, failed, kept)
                                 : RollBack(folder, members, failed, kept);
}

std::vector<HiddenFile> HiddenNow(const SetMembers& members) {
    std::vector<HiddenFile> hidden;
    for (const SetMember& m : members) {
        if (!m.backupPath.empty() && IsRecorded(m.backupPath, m.backupId) && !StillInView(m))
            hidden.push_back(HiddenFile{m.path, m.backupPath, true, false});
        if (!m.tempPath.empty() && IsRecorded(m.tempPath, m.tempId))
            hidden.push_back(HiddenFile{m.path, m.tempPath, false, false});
    }
    return hidden;
}

std::vector<HiddenFile> HiddenInFolder(const std::string& folder) {
    std::vector<HiddenFile> hidden;
    Settled ignored;
    for (const std::string& record : RecordsIn(folder))
        if (const std::optional<SetMembers> members = ReadRecord(folder, record, ignored)) {
            const std::vector<HiddenFile> now = HiddenNow(*members);
            hidden.insert(hidden.end(), now.begin(), now.end());
        }
    return hidden;
}

bool Settled::Unsettled(const std::string& path) const {
    return std::find(unsettled.begin(), unsettled.end(), path) != unsettled.end();
}

bool NeedsTidying(const std::string& folder) {
    return !NamesIn(folder, [](std::string_view name) {
                return IsOwnName(name, kRecordSuffix) || name == CFolderLock::kLockFileName ||
                       IsOwnName(name, kTempSuffix);
            }).empty();
}

Settled SettleRecords(const std::string& folder) {
    Settled settled;
    for (const std::string& record : RecordsIn(folder)) {
        const std::optional<SetMembers> read = ReadRecord(folder, record, settled);
        if (!read) continue;
        const SetMembers& members = *read;
        StepFailed failed;
        std::vector<HiddenFile> kept;
        if (SettleRecord(folder, record, members, failed, kept)) {
            if (kept.empty()) continue;
            settled.told.messages.push_back(HiddenFilesText(kept));
            settled.told.records.push_back(folder + record);
            continue;
        }
        // It stays, with its files, for a later writer.
        for (const SetMember& m : members) {
            settled.unsettled.push_back(m.path);
            if (!m.tempPath.empty()) settled.keep.push_back(NameOf(m.tempPath));
        }
        settled.error = failed.error;
        settled.told.messages.push_back(UnsettledText(folder, failed, HiddenNow(members)));
    }
    return settled;
}

void ForgetTold(const Tidings& tidings) {
    for (const std::string& record : tidings.records) Unlink(record);
}

void Tell(const Tidings& tidings) {
    for (const std::string& text : tidings.messages) ShowMessage(text, kAppTitle, MsgIcon::Warning);
}

std::string HiddenFilesText(const std::vector<HiddenFile>& files) {
    std::string kept, left;
    for (const HiddenFile& f : files) {
        if (f.kept)
            kept += FormatText(
                "'%s'没有恢复为上次计算的文件: 那里现在是另一个文件, 或已没有文件。"
                "上次计算的文件保存在隐藏文件'%s'中, 没有删除。\n",
                f.member.c_str(), f.path.c_str());
        else
            left += HiddenLine(f);
    }
    if (!left.empty())
        left = "以下文件现在在隐藏文件中, 以后在该文件夹写文件时会再把它们放好:\n" + left;
    std::string text = kept + left;
    if (!text.empty()) text.pop_back();  // the last line's end
    return text;
}

void SetResultStepForTests(std::function<int()> step) {
    g_step = std::move(step);
}

void SetNoHardLinksForTests(bool none) {
    g_noLinks = none;
}

}  // namespace vemo

#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TempFiles.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// The permission bits a new file takes over. The set-user-ID and set-group-ID
// bits stay behind: they grant privileges to the old content, not to a new one.
constexpr mode_t kPermissionBits = 0777;
// A file's access list and a folder's list for new files, as the kernel keeps
// them: a 4-byte version, then entries of a 2-byte tag, 2-byte permissions
// and a 4-byte id, little-endian.
constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";
constexpr size_t kListHeaderBytes = 4, kListEntryBytes = 8;
constexpr uint16_t kOwnerEntry = 0x01, kUserEntry = 0x02, kGroupEntry = 0x04,
                   kNamedGroupEntry = 0x08, kMaskEntry = 0x10, kOtherEntry = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;  // the id of an entry that names nobody
constexpr uint16_t kWrite = 2, kReadWrite = 6;
// Writers create new files for reading and writing by all, less what the
// folder's list or the file-creation mask takes away.
constexpr mode_t kNewFileMode = 0666;

bool InGroup(gid_t gid) {
    if (gid == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The process's file-creation mask, read without changing it (umask() would
// set it, and another thread could create a file meanwhile).
mode_t CreationMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// The file behind a descriptor, by a name that reaches it whatever it is
// called now.
std::string ByDescriptor(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// True for the errors that mean "no such attribute here": none set, or a
// file system that keeps none.
bool NoAttribute(int error) {
    return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

// The raw value of attribute name of the file at path into value (empty:
// none); false (errno set) when it could not be read.
bool ReadAttribute(const std::string& path, const char* name, std::string& value) {
    value.clear();
    for (;;) {
        const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
        if (size <= 0) return size == 0 || NoAttribute(errno);
        value.resize(static_cast<size_t>(size));
        const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        value.clear();
        if (errno != ERANGE) return NoAttribute(errno);  // ERANGE: it grew meanwhile
    }
}

bool SetAccessList(int fd, const std::string& list) {
    return fsetxattr(fd, kAccessList, list.data(), list.size(), 0) == 0;
}

// What stands under a target, all of it seen on one file through one
// descriptor, so that a rename by another process between two looks never
// mixes two files' attributes.
struct Target {
    bool regular = false;  // false: nothing there, or no regular file
    struct stat status {};
    bool writable = false;
    std::string accessList;  // raw; empty when the file has none
};

// False (errno set) when what stands under path could not be seen; a name
// that holds nothing (or nothing any longer) is no target.
bool SeeTarget(const std::string& path, Target& target) {
    target = Target{};
    const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    bool seen = fstat(fd, &target.status) == 0;
    target.regular = seen && S_ISREG(target.status.st_mode);
    if (seen && target.regular) {
        target.writable = faccessat(fd, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0;
        if (!target.writable && (errno == EINVAL || errno == ENOSYS))  // an older kernel
            target.writable = faccessat(AT_FDCWD, ByDescriptor(fd).c_str(), W_OK, AT_EACCESS) == 0;
        seen = ReadAttribute(ByDescriptor(fd), kAccessList, target.accessList);
    }
    const int error = errno;
    close(fd);
    errno = error;
    return seen;
}

// An access list's entry as the kernel keeps it.
struct ListEntry {
    uint16_t tag = 0, perm = 0;
    uint32_t id = kNoId;
};

// The entries of a raw list; false (errno EINVAL) for a list that is not as
// the kernel keeps one.
bool ParseList(const std::string& list, std::vector<ListEntry>& entries) {
    if (list.size() < kListHeaderBytes || (list.size() - kListHeaderBytes) % kListEntryBytes != 0) {
        errno = EINVAL;
        return false;
    }
    const auto byteAt = [&list](size_t at, int shift) {
        return static_cast<uint32_t>(static_cast<unsigned char>(list[at])) << shift;
    };
    entries.clear();
    for (size_t at = kListHeaderBytes; at < list.size(); at += kListEntryBytes)
        entries.push_back(ListEntry{
            static_cast<uint16_t>(byteAt(at, 0) | byteAt(at + 1, 8)),
            static_cast<uint16_t>(byteAt(at + 2, 0) | byteAt(at + 3, 8)),
            byteAt(at + 4, 0) | byteAt(at + 5, 8) | byteAt(at + 6, 16) | byteAt(at + 7, 24)});
    return true;
}

// The raw list of header (a raw list's first bytes, its version) and
// entries, in the order the kernel wants them: by tag, then by id.
std::string ListBytes(const std::string& header, std::vector<ListEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    std::string list = header.substr(0, kListHeaderBytes);
    const auto put = [&list](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) list += static_cast<char>(value >> (8 * i));
    };
    for (const ListEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return list;
}

// The folder's list for new files as the access list of a file created in
// it with kNewFileMode: the owner's, the mask's (the group's where there is
// no mask) and the others' permissions lose what that mode does not grant,
// as the kernel does at a create. False (errno EINVAL) for a list that is
// not as the kernel keeps one.
bool ListForNewFile(std::string& list) {
    std::vector<ListEntry> entries;
    if (!ParseList(list, entries)) return false;
    const bool hasMask = std::any_of(entries.begin(), entries.end(),
                                     [](const ListEntry& e) { return e.tag == kMaskEntry; });
    for (ListEntry& e : entries) {
        int shift = -1;
        if (e.tag == kOwnerEntry) shift = 6;
        if (e.tag == (hasMask ? kMaskEntry : kGroupEntry)) shift = 3;
        if (e.tag == kOtherEntry) shift = 0;
        if (shift >= 0) e.perm = static_cast<uint16_t>(e.perm & (kNewFileMode >> shift) & 7);
    }
    list = ListBytes(list, entries);
    return true;
}

// What a new file gets in folder: the folder's list for new files when it
// has one, else the mode the file-creation mask leaves.
bool GiveNewFileAttributes(int fd, const std::string& folder) {
    std::string list;
    if (!ReadAttribute(folder.empty() ? "." : folder, kDefaultList, list)) return false;
    if (list.empty()) return fchmod(fd, kNewFileMode & ~CreationMask()) == 0;
    return ListForNewFile(list) && SetAccessList(fd, list);
}

// Read and write for those whom perm lets write a folder, nothing for others.
uint16_t WritersPerm(uint32_t perm) {
    return (perm & kWrite) ? kReadWrite : 0;
}

// The access list for a file of file's owner and group in folder that lets
// open it those, and only those, whom the folder's list lets write the
// folder: each entry of the folder's (within the mask) becomes read and write
// where it grants writing, nothing where not. The file's owner made it in the
// folder, so may write there. Where the file's owner or group is not the
// folder's, the folder's owner or group keeps its rights by a named entry (the
// file's own group then gets nothing by its entry).
std::vector<ListEntry> WritersList(const std::vector<ListEntry>& folderList,
                                   const struct stat& folder, const struct stat& file) {
    uint16_t mask = 7, owner = 0, group = 0, other = 0;
    std::map<uint32_t, uint16_t> users, groups;
    for (const ListEntry& e : folderList) {
        if (e.tag == kOwnerEntry) owner = e.perm;
        if (e.tag == kGroupEntry) group = e.perm;
        if (e.tag == kOtherEntry) other = e.perm;
        if (e.tag == kMaskEntry) mask = e.perm;
        // A named entry for the folder's owner never counts: the owner's does.
        if (e.tag == kUserEntry && e.id != folder.st_uid) users[e.id] = e.perm;
        if (e.tag == kNamedGroupEntry) groups[e.id] = e.perm;
    }
    for (auto* named : {&users, &groups})
        for (auto& entry : *named) entry.second &= mask;
    group &= mask;
    if (file.st_uid != folder.st_uid) {
        users.erase(file.st_uid);  // the file's owner entry stands for it
        users[folder.st_uid] = owner;
    }
    if (file.st_gid != folder.st_gid) groups[folder.st_gid] |= group;
    std::vector<ListEntry> list;
    list.push_back({kOwnerEntry, file.st_uid == folder.st_uid ? WritersPerm(owner) : kReadWrite});
    list.push_back({kGroupEntry, file.st_gid == folder.st_gid ? WritersPerm(group) : uint16_t{0}});
    uint16_t groupClass = list.back().perm;
    for (const auto& [id, perm] : users) list.push_back({kUserEntry, WritersPerm(perm), id});
    for (const auto& [id, perm] : groups) list.push_back({kNamedGroupEntry, WritersPerm(perm), id});
    for (const ListEntry& e : list)
        if (e.tag != kOwnerEntry) groupClass |= e.perm;
    list.push_back({kMaskEntry, groupClass});
    list.push_back({kOtherEntry, WritersPerm(other)});
    return list;
}

// The target's owner, group, mode and access list (or its lack of one: a
// list the temporary file took from its folder goes).
bool GiveAttributes(int fd, const Target& target, const Writer& writer) {
    struct stat own {};
    if (fstat(fd, &own) != 0) return false;
    const struct stat& status = target.status;
    if (writer.admin) {
        if (fchown(fd, status.st_uid, status.st_gid) != 0) return false;
    } else if (own.st_gid != status.st_gid &&
               fchown(fd, static_cast<uid_t>(-1), status.st_gid) != 0) {
        return false;
    }
    // Without a list the mode is all the access; taking the list away first
    // leaves the mode to be set. A list sets the mode bits along with it.
    if (target.accessList.empty() && fremovexattr(fd, kAccessList) != 0 && !NoAttribute(errno))
        return false;
    if (fchmod(fd, status.st_mode & kPermissionBits) != 0) return false;
    return target.accessList.empty() || SetAccessList(fd, target.accessList);
}

// The finished temporary file, opened again by its name (never through a
// link) for its attributes to be given.
int OpenTemp(const std::string& temp) {
    return open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// False (errno EPERM) when the target is a file whose owner or group the new
// file cannot take.
bool GiveAttributesTo(int tempFd, const std::string& target) {
    Target seen;
    if (!SeeTarget(target, seen)) return false;
    if (!seen.regular) return GiveNewFileAttributes(tempFd, DirectoryOf(target));
    const Writer writer = WriterOf(seen.status);
    // Whether the writer may write the file was asked when it began: only
    // whose file it is decides now.
    if (CheckTarget(&seen.status, writer, true) == TargetCheck::kForbidden) {
        errno = EPERM;
        return false;
    }
    return GiveAttributes(tempFd, seen, writer);
}

// A user's or group's name, or its number where it has none.
std::string NameOfUser(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

std::string NameOfGroup(gid_t gid) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

}  // namespace

TargetCheck CheckTarget(const struct stat* target, const Writer& writer, bool writable) {
    if (!target) return TargetCheck::kReplace;
    if (!writer.admin && (target->st_uid != writer.uid || !writer.inTargetGroup))
        return TargetCheck::kForbidden;
    // The administrator may write any file: one that nobody may write is
    // read-only to the administrator too.
    if (writable && (target->st_mode & 0222) != 0) return TargetCheck::kReplace;
    return TargetCheck::kAsk;
}

Writer WriterOf(const struct stat& target) {
    Writer writer;
    writer.uid = geteuid();
    writer.admin = writer.uid == 0;
    writer.inTargetGroup = InGroup(target.st_gid);
    return writer;
}

bool MayReplace(const std::string& path) {
    Target target;
    // What cannot be seen (a name too long) fails, and says why, where it is written.
    if (!SeeTarget(path, target) || !target.regular) return true;
    switch (CheckTarget(&target.status, WriterOf(target.status), target.writable)) {
        case TargetCheck::kReplace:
            return true;
        case TargetCheck::kAsk:
            if (OnReadOnlyDisk(path)) {
                errno = EROFS;
                return false;
            }
            if (ShowMessage(FormatText("文件'%s'是只读的，是否覆盖？", path.c_str()), kAppTitle,
                            MsgIcon::Question, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes)
                return true;
            errno = ECANCELED;
            return false;
        case TargetCheck::kForbidden:
            break;
    }
    errno = EPERM;
    return false;
}

bool OnReadOnlyDisk(const std::string& path) {
    struct statvfs disk {};
    return statvfs(path.empty() ? "." : path.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY);
}

std::string ReadOnlyDiskText(const std::string& path) {
    const std::string folder = DirectoryOf(path);
    return "文件夹'" + (folder.empty() ? std::string(".") : FolderName(folder)) +
           "'所在的磁盘是只读的";
}

std::string ForeignFileText(const std::string& path) {
    Target target;
    if (!SeeTarget(path, target) || !target.regular ||
        CheckTarget(&target.status, WriterOf(target.status), true) != TargetCheck::kForbidden)
        return {};
    return FormatText(
        "文件'%s'属于用户'%s'(组'%s')，本程序写的新文件不能归其所有，不能替换它。"
        "文件未改动。",
        path.c_str(), NameOfUser(target.status.st_uid).c_str(),
        NameOfGroup(target.status.st_gid).c_str());
}

std::string LockNameText(const std::string& folder) {
    const std::string path = folder + std::string(CFolderLock::kLockFileName);
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0) return {};
    const char* what = "文件, 本用户不能打开它";
    if (S_ISREG(named.st_mode)) {
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
            return {};
    } else if (S_ISLNK(named.st_mode)) {
        what = "符号链接";
    } else if (S_ISDIR(named.st_mode)) {
        what = "文件夹";
    } else if (S_ISFIFO(named.st_mode)) {
        what = "命名管道";
    } else {
        what = "特殊文件";
    }
    const std::string owner = NameOfUser(named.st_uid);
    const std::string remedy = named.st_uid == geteuid()
                                   ? std::string("请删除它后再试。")
                                   : "请用户'" + owner + "'或系统管理员删除它后再试。";
    return FormatText(
        "文件夹'%s'的写入锁'%s'是用户'%s'的%s, 不能用它锁住该文件夹。它在那里时, "
        "该文件夹中所有的计算结果都不能写入, 也不能在该文件夹保存文件。%s",
        FolderName(folder).c_str(), path.c_str(), owner.c_str(), what, remedy.c_str());
}

bool GiveAttributesOf(const std::string& target, const std::string& temp) {
    const int fd = OpenTemp(temp);
    if (fd < 0) return false;
    const bool given = GiveAttributesTo(fd, target);
    const int error = errno;
    close(fd);
    errno = error;
    return given;
}

int PutTempOver(const std::string& temp, const std::string& target) {
    if (!GiveAttributesOf(target, temp)) return errno;
    return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

bool FolderWritable(const std::string& folder) {
    return faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool GiveFolderWritersAccess(int fd, const std::string& folder) {
    const std::string dir = folder.empty() ? "." : folder;
    struct stat status {
    }, own{};
    if (stat(dir.c_str(), &status) != 0) return false;
    if (fchown(fd, status.st_uid, status.st_gid) != 0) (void)!fchown(fd, -1, status.st_gid);
    std::string list;
    std::vector<ListEntry> entries;
    if (fstat(fd, &own) != 0 || !ReadAttribute(dir, kAccessList, list)) return false;
    if (!list.empty())
        return ParseList(list, entries) &&
               SetAccessList(fd, ListBytes(list, WritersList(entries, status, own)));
    // The mode alone: what the folder's list for new files gave the file goes.
    if (fremovexattr(fd, kAccessList) != 0 && !NoAttribute(errno)) return false;
    mode_t mode = S_IRUSR | S_IWUSR;
    if (status.st_mode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
    if (status.st_mode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
    return fchmod(fd, mode) == 0;
}

}  // namespace vemo

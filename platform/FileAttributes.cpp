#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// The permission bits a new file takes over. The set-user-ID and set-group-ID
// bits stay behind: they grant privileges to the old content, not to a new one.
constexpr mode_t kPermissionBits = 0777;
constexpr size_t kCopyPieceBytes = size_t{1} << 20;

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

// The status of the regular file under path; false when there is none (or
// something else stands there, which the writer renames over as before).
bool RegularTarget(const std::string& path, struct stat& target) {
    return lstat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
}

bool GiveAttributes(int fd, const struct stat& target, const Writer& writer) {
    struct stat own {};
    if (fstat(fd, &own) != 0) return false;
    if (writer.admin) {
        if (fchown(fd, target.st_uid, target.st_gid) != 0) return false;
    } else if (own.st_gid != target.st_gid &&
               fchown(fd, static_cast<uid_t>(-1), target.st_gid) != 0) {
        return false;
    }
    return fchmod(fd, target.st_mode & kPermissionBits) == 0;
}

// Writes all of bytes at offset; false (errno set) when that failed.
bool WriteAllAt(int fd, const char* bytes, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// Copies the file open as from into the file open as to, from its start,
// and cuts to where the copy ends; false (errno set) when that failed.
bool CopyInto(int from, int to) {
    std::vector<char> piece(kCopyPieceBytes);
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(from, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAllAt(to, piece.data(), static_cast<size_t>(n), at)) return false;
        at += n;
    }
    return ftruncate(to, at) == 0 && fsync(to) == 0;
}

// Opens path as the very file whose status is expected; -1 (errno set) when
// it cannot be opened or another file stands there now.
int OpenSame(const std::string& path, int flags, const struct stat& expected) {
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_dev == expected.st_dev && info.st_ino == expected.st_ino)
        return fd;
    close(fd);
    errno = EAGAIN;
    return -1;
}

// Another's file the writer may write keeps its owner only when it stays the
// same file: the new text is copied into it. That is not atomic, so it is
// done only once the whole new text is safe on disk in the temporary file,
// and after the room for it is reserved (a full disk then fails before the
// target is touched). Should the copy still fail half way (an I/O error),
// the temporary file is renamed over the target after all: the text is then
// whole under the target's name, and only its owner is the writer's, where
// leaving it would leave the user a file cut in two.
int CopyTempInto(const std::string& temp, int tempFd, const std::string& target,
                 const struct stat& targetStatus) {
    struct stat tempStatus {};
    if (fsync(tempFd) != 0 || fstat(tempFd, &tempStatus) != 0) return errno;
    const int from = OpenSame(temp, O_RDONLY, tempStatus);
    if (from < 0) return errno;
    const int to = OpenSame(target, O_WRONLY, targetStatus);
    if (to < 0) {
        const int error = errno;
        close(from);
        return error;
    }
    int error = 0;
    if (tempStatus.st_size > 0 && fallocate(to, FALLOC_FL_KEEP_SIZE, 0, tempStatus.st_size) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    else if (!CopyInto(from, to))
        error = std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
    else
        unlink(temp.c_str());
    close(to);
    close(from);
    return error;
}

}  // namespace

TargetCheck CheckTarget(const struct stat* target, const Writer& writer, bool writable) {
    if (!target) return TargetCheck::kReplace;
    // The administrator may write any file: one that nobody may write is
    // read-only to the administrator too.
    if (writable && (target->st_mode & 0222) != 0) return TargetCheck::kReplace;
    if (target->st_uid == writer.uid || writer.admin) return TargetCheck::kAsk;
    return TargetCheck::kForbidden;
}

ReplaceWay ChooseReplaceWay(const struct stat* target, const Writer& writer) {
    if (!target || writer.admin) return ReplaceWay::kRename;
    return target->st_uid == writer.uid && writer.inTargetGroup ? ReplaceWay::kRename
                                                                : ReplaceWay::kInPlace;
}

Writer WriterOf(const struct stat& target) {
    Writer writer;
    writer.uid = geteuid();
    writer.admin = writer.uid == 0;
    writer.inTargetGroup = InGroup(target.st_gid);
    return writer;
}

bool MayReplace(const std::string& path) {
    struct stat target {};
    if (!RegularTarget(path, target)) return true;
    const bool writable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    switch (CheckTarget(&target, WriterOf(target), writable)) {
        case TargetCheck::kReplace:
            return true;
        case TargetCheck::kAsk:
            if (ShowMessage(FormatText("文件'%s'是只读的，是否覆盖？", path.c_str()), kAppTitle,
                            MsgIcon::Question, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes)
                return true;
            errno = ECANCELED;
            return false;
        case TargetCheck::kForbidden:
            break;
    }
    errno = EACCES;
    return false;
}

namespace {

// The finished temporary file, opened again by its name (never through a
// link) for its attributes to be given and its text read.
int OpenTemp(const std::string& temp) {
    return open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// False (errno EPERM) when the target is a file whose owner or group the new
// file cannot take (ChooseReplaceWay gives kInPlace).
bool GiveAttributesTo(int tempFd, const std::string& target) {
    struct stat status {};
    if (!RegularTarget(target, status))
        return fchmod(tempFd, 0666 & ~CreationMask()) == 0;  // as a new file's
    const Writer writer = WriterOf(status);
    if (ChooseReplaceWay(&status, writer) == ReplaceWay::kInPlace) {
        errno = EPERM;
        return false;
    }
    return GiveAttributes(tempFd, status, writer);
}

int PutOpenTempOver(const std::string& temp, int tempFd, const std::string& target) {
    struct stat status {};
    if (RegularTarget(target, status) &&
        ChooseReplaceWay(&status, WriterOf(status)) == ReplaceWay::kInPlace)
        return CopyTempInto(temp, tempFd, target, status);
    if (!GiveAttributesTo(tempFd, target)) return errno;
    return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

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
    const int fd = OpenTemp(temp);
    if (fd < 0) return errno;
    const int error = PutOpenTempOver(temp, fd, target);
    close(fd);
    return error;
}

bool FolderWritable(const std::string& folder) {
    return faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace vemo

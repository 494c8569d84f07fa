#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/Paths.h"

namespace vemo {
namespace {

// Names tried before giving up: a clash among 62^10 names means another
// file holds the name, never that the folder is full of them.
constexpr int kNameAttempts = 100;
constexpr int kRandomChars = 10;
// How long a run waits for another to finish putting its set in place, in
// steps of kLockStepMs milliseconds: seconds, where a set takes moments.
constexpr int kLockSteps = 1000;
constexpr long kLockStepMs = 10;
// The owner's fields are parted by this; a host name never holds it.
constexpr char kField = '~';
constexpr size_t kMaxHostChars = 32;
// Tries at once, without a pause, when the lock's file changed under a try
// (made or removed by another run just then).
constexpr int kLockRaces = 100;

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A short hexadecimal key of text (FNV-1a).
std::string Key(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(key, 12);
}

// The start time of process pid in clock ticks since boot; empty when it
// cannot be read (no such process, or no /proc).
std::string StartTime(pid_t pid) {
    const std::string stat = FirstLine(("/proc/" + std::to_string(pid) + "/stat").c_str());
    // The fields after the command name, which may hold blanks and ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field) {
        at = stat.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return {};
    return stat.substr(at, stat.find(' ', at) - at);
}

struct Owner {
    std::string host, hostKey, boot;
    std::string pid, start;
};

// This host: its name (as names allow) and a key of its name and machine id,
// so two hosts of one name differ; a key of this boot; and this process.
Owner ReadThisOwner(pid_t pid) {
    Owner owner;
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    for (const char* c = name; *c && owner.host.size() < kMaxHostChars; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-') owner.host += *c;
    if (owner.host.empty()) owner.host = "host";
    owner.hostKey = Key(std::string(name) + "\n" + FirstLine("/etc/machine-id"));
    owner.boot = Key(FirstLine("/proc/sys/kernel/random/boot_id"));
    owner.pid = std::to_string(pid);
    owner.start = StartTime(pid);
    if (owner.start.empty()) owner.start = "0";
    return owner;
}

// This process; read anew in a child after a fork (which may have been given
// a host name of its own).
const Owner& ThisOwner() {
    static pid_t cachedPid = 0;
    static Owner cached;
    const pid_t pid = getpid();
    if (pid != cachedPid) {
        cached = ReadThisOwner(pid);
        cachedPid = pid;
    }
    return cached;
}

std::string ThisOwnerTag() {
    const Owner& o = ThisOwner();
    return o.host + kField + o.hostKey + kField + o.boot + kField + o.pid + kField + o.start;
}

// Random bits for a name; the kernel's, else the clock's and the process's.
uint64_t RandomBits() {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits) return bits;
    static uint64_t counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
           (static_cast<uint64_t>(getpid()) << 40) ^ ++counter * 0x9E3779B97F4A7C15ULL;
    return bits * 0xBF58476D1CE4E5B9ULL;
}

std::string RandomPart() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string part;
    uint64_t bits = RandomBits();
    for (int i = 0; i < kRandomChars; ++i, bits /= 62) part += kChars[bits % 62];
    return part;
}

// The owner's fields of a name OwnName made; false for any other name.
bool ParseOwner(std::string_view name, Owner& owner) {
    const std::string_view tag = OwnerOf(name);
    if (tag.empty()) return false;
    std::string* fields[] = {&owner.host, &owner.hostKey, &owner.boot, &owner.pid, &owner.start};
    size_t at = 0;
    for (std::string* field : fields) {
        const size_t end = std::min(tag.find(kField, at), tag.size());
        *field = std::string(tag.substr(at, end - at));
        at = end + 1;
    }
    return at == tag.size() + 1 && !owner.pid.empty() &&
           owner.pid.find_first_not_of("0123456789") == std::string::npos && owner.pid.size() < 10;
}

}  // namespace

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

std::string OwnName(const std::string& folder, std::string_view suffix) {
    return folder + "." + ThisOwnerTag() + kField + RandomPart() + std::string(suffix);
}

std::string_view OwnerOf(std::string_view name) {
    // "." owner "~" random suffix; the suffix starts at the last '.'.
    const size_t dot = name.rfind('.');
    if (name.size() < 2 || name[0] != '.' || dot == 0 || dot == std::string_view::npos) return {};
    const size_t random = name.rfind(kField, dot);
    if (random == std::string_view::npos || dot - random - 1 != kRandomChars) return {};
    return name.substr(1, random - 1);
}

bool OwnerOnThisHost(std::string_view name) {
    Owner owner;
    const Owner& self = ThisOwner();
    return ParseOwner(name, owner) && owner.host == self.host && owner.hostKey == self.hostKey;
}

bool OwnerIsThisProcess(std::string_view name) {
    return OwnerOf(name) == ThisOwnerTag();
}

bool OwnerEnded(std::string_view name) {
    Owner owner;
    const Owner& self = ThisOwner();
    // Another host's, or another boot's (an earlier one, or a clone's running
    // now): not provable.
    if (!ParseOwner(name, owner) || owner.host != self.host || owner.hostKey != self.hostKey ||
        owner.boot != self.boot)
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(owner.pid));
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    // A process under that id: the owner only when it started when the owner did.
    const std::string start = StartTime(pid);
    return !start.empty() && start != owner.start;
}

int CreateTempFileAt(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int CreateTempFile(const std::string& folder, std::string& path) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path = OwnName(folder, kTempSuffix);
        const int fd = CreateTempFileAt(path);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    path.clear();
    errno = error;
    return -1;
}

bool PutFileInPlace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool PutFileWhereNoneStands(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without such a rename (a network one): looked at just before.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && PutFileInPlace(from, to);
}

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a folder (EINVAL) keeps its names as they go.
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

namespace {

// Gives a lock file just made the folder's owner and group where the system
// lets it, and lets those open it who may write the folder: its owner, its
// group when the group may write it, everyone when everyone may.
void GiveWritersAccess(int fd, const struct stat& folder) {
    if (fchown(fd, folder.st_uid, folder.st_gid) != 0) (void)!fchown(fd, -1, folder.st_gid);
    mode_t mode = S_IRUSR | S_IWUSR;
    if (folder.st_mode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
    if (folder.st_mode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
    (void)!fchmod(fd, mode);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int CFolderLock::TryLock() {
    const std::string dir = DirectoryOf(m_path);
    const std::string folder = dir.empty() ? "." : dir;
    for (int race = 0; race < kLockRaces; ++race) {
        int fd = open(m_path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            struct stat dir {};
            if (stat(folder.c_str(), &dir) != 0) return errno;
            fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST) continue;  // another run made it just now
            if (fd >= 0) GiveWritersAccess(fd, dir);
        }
        if (fd < 0) return errno == EACCES || errno == EPERM ? EACCES : errno;
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        struct stat held {
        }, named{};
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            return EINVAL;  // no lock file: this folder has no lock
        }
        if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
            const int error = errno;
            close(fd);
            return error == EAGAIN || error == EACCES || error == EINTR ? EWOULDBLOCK : error;
        }
        // The holder before removed the file as it let go: the lock is on
        // the file that stands under the name, or on none.
        if (lstat(m_path.c_str(), &named) == 0 && SameFile(held, named)) {
            m_fd = fd;
            return 0;
        }
        close(fd);
    }
    return EWOULDBLOCK;
}

CFolderLock::CFolderLock(const std::string& folder, bool wait, const FolderWait& keepWaiting)
    : m_path(folder + std::string(kLockFileName)) {
    for (int step = 0;; ++step) {
        m_error = TryLock();
        if (m_error == 0) {
            m_held = true;
            return;
        }
        if (m_error != EWOULDBLOCK && m_error != EACCES) return;  // no locks here
        if (!wait || step == kLockSteps || (keepWaiting && !keepWaiting())) break;
        const timespec pause{0, kLockStepMs * 1000000L};
        nanosleep(&pause, nullptr);
    }
    m_busy = true;
}

CFolderLock::~CFolderLock() {
    if (m_fd < 0) return;
    // Removed while held, so whoever holds it next holds the file under the
    // name (TryLock); in a sticky folder another user's file stays.
    unlink(m_path.c_str());
    close(m_fd);  // drops the lock
}

void RemoveStaleTempFiles(const std::string& folder, const std::vector<std::string>& keep) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!EndsWith(name, kTempSuffix) || !OwnerEnded(name)) continue;
        if (std::find(keep.begin(), keep.end(), OwnerOf(name)) != keep.end()) continue;
        struct stat info {};
        const std::string path = folder + entry->d_name;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

}  // namespace vemo

#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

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

bool EndsWithTempSuffix(std::string_view name) {
    return name.size() > kTempSuffix.size() &&
           name.substr(name.size() - kTempSuffix.size()) == kTempSuffix;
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

std::string RandomName() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".";
    uint64_t bits = RandomBits();
    for (int i = 0; i < kRandomChars; ++i, bits /= 62) name += kChars[bits % 62];
    return name + std::string(kTempSuffix);
}

bool NoLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP;
}

// The file open as fd still stands under path (it was not removed, nor the
// name made anew, since it was opened).
bool StillUnder(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Why a file the sweep holds locked is abandoned. A writer takes up the file
// it created only once it has won the lock and finds the file still under its
// name, and it keeps the lock until the file is renamed away or removed. So
// a file the sweep could lock is held by no writer now, and no writer will
// take it up later: one that created it and has not locked it yet fails its
// lock, or finds the file gone, and makes another. A set's backups are no
// writer's files, but the sweep runs only under the folder's lock, which the
// set holds while its backups stand: one found is a killed run's.
void RemoveIfAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    // Still under its name: it may have been removed, and the name made anew,
    // between the folder being read and the file being locked.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillUnder(fd, path))
        unlink(path.c_str());
    close(fd);  // drops the lock
}

}  // namespace

int CreateTempFileAt(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0 || NoLocks(errno);
    if (locked && StillUnder(fd, path)) return fd;
    // A sweep took the file first: the name is left to it.
    close(fd);
    errno = EEXIST;
    return -1;
}

int CreateTempFile(const std::string& folder, std::string& path) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path = folder + RandomName();
        const int fd = CreateTempFileAt(path);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    path.clear();
    errno = error;
    return -1;
}

CFolderLock::CFolderLock(const std::string& folder, bool wait) {
    m_fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    for (int step = 0;; ++step) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here
        if (!wait || step == kLockSteps) break;
        const timespec pause{0, kLockStepMs * 1000000L};
        nanosleep(&pause, nullptr);
    }
    m_busy = true;
}

CFolderLock::~CFolderLock() {
    if (m_fd >= 0) close(m_fd);  // drops the lock
}

void RemoveStaleTempFiles(const std::string& folder) {
    const CFolderLock lock(folder, false);
    if (!lock.Held()) return;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (!EndsWithTempSuffix(entry->d_name)) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        RemoveIfAbandoned(folder + entry->d_name);
    }
    closedir(dir);
}

}  // namespace vemo

#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"

namespace vemo {
namespace {

// Names tried before giving up: a clash among 62^12 names means another
// file holds the name, never that the folder is full of them.
constexpr int kNameAttempts = 100;
constexpr int kRandomChars = 12;
// Every name of this program's own begins so. Earlier versions' names began
// with a host name or the random part and held no "vemo~" there, so none of
// theirs is taken for one of these.
constexpr std::string_view kOwnPrefix = ".vemo~";
// How long a run waits for another to finish putting its set in place, in
// steps of kLockStepMs milliseconds: seconds, where a set takes moments.
constexpr int kLockSteps = 1000;
constexpr long kLockStepMs = 10;
// Tries at once, without a pause, when the lock's file changed under a try
// (made or removed by another run just then).
constexpr int kLockRaces = 100;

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

// A file system that keeps no locks.
bool NoLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
           error == ENOSYS;
}

// A lock over the whole file of type (F_RDLCK or F_WRLCK).
struct flock WholeFile(short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file open as fd still stands under path (it was not removed, nor the
// name made anew, since it was opened).
bool StillUnder(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(open, named);
}

// Takes the lock that keeps the file just created as fd live. A sweep
// removes only a file it holds locked itself, and holds it while it removes
// it: so the file is the maker's once the maker holds the lock and the file
// still has its name. False (errno EEXIST) when a sweep took it first.
bool HoldNewFile(int fd) {
    struct flock whole = WholeFile(F_WRLCK);
    while (fcntl(fd, F_OFD_SETLKW, &whole) != 0) {
        if (errno == EINTR) continue;
        if (NoLocks(errno)) return true;  // nor does any sweep lock it here
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    if (info.st_nlink > 0) return true;
    errno = EEXIST;
    return false;
}

// Removes the temporary file at path when no process holds it live: it is
// this user's, a regular file, and the sweep gets a lock on it. The lock is
// held until the name is gone, so a maker that is just taking its lock finds
// its file removed and makes another (HoldNewFile).
void RemoveIfAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    struct flock whole = WholeFile(F_RDLCK);
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        fcntl(fd, F_OFD_SETLK, &whole) == 0 && StillUnder(fd, path))
        unlink(path.c_str());
    close(fd);  // lets the lock go
}

}  // namespace

std::string OwnName(const std::string& folder, std::string_view suffix) {
    return folder + std::string(kOwnPrefix) + RandomPart() + std::string(suffix);
}

bool IsOwnName(std::string_view name, std::string_view suffix) {
    if (name.size() != kOwnPrefix.size() + kRandomChars + suffix.size() ||
        !name.starts_with(kOwnPrefix) || !name.ends_with(suffix))
        return false;
    const std::string_view random = name.substr(kOwnPrefix.size(), kRandomChars);
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int CreateTempFileAt(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || HoldNewFile(fd)) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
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

std::vector<std::string> NamesIn(const std::string& folder,
                                 const std::function<bool(std::string_view)>& wanted) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                  closedir);
    std::vector<std::string> names;
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get()))
        if (wanted(entry->d_name)) names.emplace_back(entry->d_name);
    return names;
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

// Removes the lock file open as fd, under path, when this process gets its
// lock (as a holder removes it: a run that holds it meanwhile keeps it), and
// closes fd.
void RemoveIfLocked(int fd, const std::string& path) {
    struct flock whole = WholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0 && StillUnder(fd, path)) unlink(path.c_str());
    close(fd);
}

// The folder's writers may open the lock file just made as fd (under path in
// folder): 0, or the error that kept them out. The file goes on a throw.
int OpenUpToWriters(int fd, const std::string& folder, const std::string& path) {
    try {
        return GiveFolderWritersAccess(fd, folder) ? 0 : (errno ? errno : EIO);
    } catch (...) {
        RemoveIfLocked(fd, path);
        throw;
    }
}

}  // namespace

CFolderLock::Found CFolderLock::TryLock() {
    const std::string folder = DirectoryOf(m_path);
    for (int race = 0; race < kLockRaces; ++race) {
        int fd = open(m_path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        int closedToWriters = 0;
        if (fd < 0 && errno == ENOENT) {
            fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST) continue;  // another run made it just now
            if (fd < 0) return Failed(errno);         // a folder this user may not write, say
            // Nobody else may open it yet (0600): its access is set before
            // anybody could take it.
            closedToWriters = OpenUpToWriters(fd, folder, m_path);
        }
        if (fd < 0) {
            const int error = errno;
            struct stat named {};
            if (lstat(m_path.c_str(), &named) != 0) {
                if (errno == ENOENT) continue;  // removed just now by its holder
                return Failed(error);
            }
            // A regular file not open to this user may be another user's run's
            // own, made a moment ago and not opened up yet: worth the wait.
            if (S_ISREG(named.st_mode) && (error == EACCES || error == EPERM)) {
                m_error = EACCES;
                return Found::kWait;
            }
            return Failed(S_ISREG(named.st_mode) ? error : EPERM);
        }
        struct flock range = WholeFile(F_WRLCK);
        struct stat held {};
        const int error = fstat(fd, &held) != 0 ? errno : S_ISREG(held.st_mode) ? 0 : EPERM;
        if (error != 0) {  // EPERM: no file a lock can be on (a device, say)
            close(fd);
            return Failed(error);
        }
        if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
            const int refused = errno;
            // Which kind of lock stands in the way: a writer's, or a
            // reader's, which no writer of this program takes.
            struct flock holder = WholeFile(F_WRLCK);
            m_readLocked = fcntl(fd, F_OFD_GETLK, &holder) == 0 && holder.l_type == F_RDLCK;
            close(fd);
            if (NoLocks(refused)) return Found::kNoLocks;
            if (refused != EAGAIN && refused != EACCES && refused != EINTR) return Failed(refused);
            m_error = EWOULDBLOCK;
            return Found::kWait;
        }
        // The holder before removed the file as it let go: the lock is on
        // the file that stands under the name, or on none.
        if (!StillUnder(fd, m_path)) {
            close(fd);
            continue;
        }
        if (closedToWriters != 0) {
            // Closed to the folder's other writers it would keep them out
            // for as long as it stood: it goes, as a holder's lock file goes.
            unlink(m_path.c_str());
            close(fd);
            return Failed(closedToWriters);
        }
        m_fd = fd;
        return Found::kHeld;
    }
    m_error = EWOULDBLOCK;
    return Found::kWait;
}

CFolderLock::Found CFolderLock::Failed(int error) {
    m_error = error ? error : EIO;
    return Found::kFailed;
}

CFolderLock::CFolderLock(const std::string& folder, bool wait, const FolderWait& keepWaiting)
    : m_path(folder + std::string(kLockFileName)) {
    for (int step = 0;; ++step) {
        const Found found = TryLock();
        if (found == Found::kHeld) {
            m_held = true;
            m_readLocked = false;
            m_error = 0;
            return;
        }
        if (found == Found::kNoLocks) return;
        if (found == Found::kFailed || !wait || step == kLockSteps ||
            (keepWaiting && !keepWaiting()))
            break;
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

void RemoveAbandonedTempFiles(const std::string& folder, const std::vector<std::string>& keep) {
    for (const std::string& name : NamesIn(folder, [&keep](std::string_view name) {
             return IsOwnName(name, kTempSuffix) &&
                    std::find(keep.begin(), keep.end(), name) == keep.end();
         }))
        RemoveIfAbandoned(folder + name);
}

}  // namespace vemo

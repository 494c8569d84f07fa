#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
constexpr char kLockFileName[] = ".vemo-lock";

bool g_lockByFile = false;

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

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
// so two hosts of one name differ; and a key of this boot.
const Owner& ThisHost() {
    static const Owner host = [] {
        Owner owner;
        char name[256] = {};
        gethostname(name, sizeof name - 1);
        for (const char* c = name; *c && owner.host.size() < kMaxHostChars; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-') owner.host += *c;
        if (owner.host.empty()) owner.host = "host";
        owner.hostKey = Key(std::string(name) + "\n" + FirstLine("/etc/machine-id"));
        owner.boot = Key(FirstLine("/proc/sys/kernel/random/boot_id"));
        return owner;
    }();
    return host;
}

// This process; made anew in a child after a fork.
std::string ThisOwner() {
    static pid_t cachedPid = 0;
    static std::string cached;
    const pid_t pid = getpid();
    if (pid == cachedPid) return cached;
    const Owner& host = ThisHost();
    std::string start = StartTime(pid);
    if (start.empty()) start = "0";
    cached = host.host + kField + host.hostKey + kField + host.boot + kField + std::to_string(pid) +
             kField + start;
    cachedPid = pid;
    return cached;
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

bool NoLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EBADF ||
           error == EINVAL;
}

}  // namespace

std::string OwnName(const std::string& folder, std::string_view suffix) {
    return folder + "." + ThisOwner() + kField + RandomPart() + std::string(suffix);
}

std::string_view OwnerOf(std::string_view name) {
    // "." owner "~" random suffix; the suffix starts at the last '.'.
    const size_t dot = name.rfind('.');
    if (name.size() < 2 || name[0] != '.' || dot == 0 || dot == std::string_view::npos) return {};
    const size_t random = name.rfind(kField, dot);
    if (random == std::string_view::npos || dot - random - 1 != kRandomChars) return {};
    return name.substr(1, random - 1);
}

bool OwnerEnded(std::string_view name) {
    Owner owner;
    if (!ParseOwner(name, owner)) return false;
    const Owner& host = ThisHost();
    if (owner.host != host.host || owner.hostKey != host.hostKey) return false;  // not provable
    if (owner.boot != host.boot) return true;  // every process of an earlier boot has ended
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

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a folder (EINVAL) keeps its names as they go.
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

int CFolderLock::TryLock(const std::string& folder) {
    const std::string dir = folder.empty() ? "." : folder;
    if (m_fd < 0 && !m_onFile && !g_lockByFile)
        m_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!m_onFile && m_fd >= 0) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EWOULDBLOCK || errno == EINTR) return EWOULDBLOCK;
        if (!NoLocks(errno)) return errno;
    }
    if (!m_onFile) {  // the folder cannot be locked as it is: the lock file then
        if (m_fd >= 0) close(m_fd);
        m_onFile = true;
        m_fd = open((folder + kLockFileName).c_str(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (m_fd < 0) return errno;
    }
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    if (fcntl(m_fd, F_OFD_SETLK, &range) == 0) return 0;
    return errno == EAGAIN || errno == EACCES || errno == EINTR ? EWOULDBLOCK : errno;
}

CFolderLock::CFolderLock(const std::string& folder, bool wait, const FolderWait& keepWaiting) {
    for (int step = 0;; ++step) {
        const int error = TryLock(folder);
        if (error == 0) {
            m_held = true;
            return;
        }
        if (error != EWOULDBLOCK) return;  // no locks here
        if (!wait || step == kLockSteps || (keepWaiting && !keepWaiting())) break;
        const timespec pause{0, kLockStepMs * 1000000L};
        nanosleep(&pause, nullptr);
    }
    m_busy = true;
}

CFolderLock::~CFolderLock() {
    if (m_fd >= 0) close(m_fd);  // drops the lock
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

void LockByFileForTests(bool byFile) {
    g_lockByFile = byFile;
}

}  // namespace vemo

#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace vemo {
namespace {

constexpr time_t kQuietSeconds = 60;

bool EndsWithTempSuffix(std::string_view name) {
    return name.size() > kTempSuffix.size() &&
           name.substr(name.size() - kTempSuffix.size()) == kTempSuffix;
}

// Removes path when it is a regular file that no writer holds and that has
// been quiet long enough. The lock taken here keeps a writer from taking the
// file up meanwhile; the age is read under it, after any writer's creation.
void RemoveIfStale(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        std::time(nullptr) - info.st_mtime >= kQuietSeconds)
        unlink(path.c_str());
    close(fd);  // drops the lock
}

}  // namespace

std::string TempPathFor(const std::string& target) {
    return target + std::string(kTempSuffix);
}

void LockTempFile(int fd) {
    flock(fd, LOCK_EX | LOCK_NB);
}

void RemoveStaleTempFiles(const std::string& folder) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (!EndsWithTempSuffix(entry->d_name)) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        RemoveIfStale(folder + entry->d_name);
    }
    closedir(dir);
}

}  // namespace vemo

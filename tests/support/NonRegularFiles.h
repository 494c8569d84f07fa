// Names of files that are no regular files, which every reader must refuse
// at once: a named pipe (opening it would wait for a writer), links to
// /dev/zero (never ends) and /dev/null (a device, though empty), and a folder.
// A reader that waits on the pipe all the same fails its test instead of
// hanging it (ReturnsWithoutWaiting).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nonregular {

struct NonRegularFile {
    const char* what;
    std::string path;
};

// The four kinds in folder, named "pipe", "zero", "null" and "folder" with ext.
inline std::vector<NonRegularFile> MakeNonRegularFiles(const std::filesystem::path& folder,
                                                       const std::string& ext) {
    namespace fs = std::filesystem;
    const std::vector<NonRegularFile> files = {
        {"named pipe", (folder / ("pipe" + ext)).string()},
        {"link to /dev/zero", (folder / ("zero" + ext)).string()},
        {"link to /dev/null", (folder / ("null" + ext)).string()},
        {"folder", (folder / ("folder" + ext)).string()},
    };
    ::mkfifo(files[0].path.c_str(), 0600);
    fs::create_symlink("/dev/zero", files[1].path);
    fs::create_symlink("/dev/null", files[2].path);
    fs::create_directory(files[3].path);
    return files;
}

// Runs read on this thread; true when it returned within ten seconds. After
// that a watchdog gives the pipe at fifo a writer that goes at once, again
// and again: a reader waiting to open it, or to read from it, then gets to
// the pipe's end, so the test fails rather than hangs.
inline bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& read) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false, late = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (returned.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) return;
        late = true;
        while (!returned.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    });
    read();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_one();
    watchdog.join();
    return !late;
}

}  // namespace nonregular

// The temporary files writers write beside their targets until put in place,
// the lock that puts a folder's result sets in place one run at a time, and
// the sweep of the temporary files a killed run left behind.
//
// A temporary file is a run's own: a new short hidden name in the target's
// folder (".<random>.vemo-tmp", whatever the target's name), created
// exclusively, so no existing name of any kind, a symbolic link too, is ever
// opened, truncated or followed. A live writer holds an advisory lock (flock)
// on its file from before it writes a byte until the file is renamed or
// removed; the system drops the lock when the process ends however it ends.
//
// A temporary file is readable by its owner alone: it takes the mode of the
// file it replaces only as it goes in place (FileAttributes.h).
#pragma once

#include <string>
#include <string_view>

namespace vemo {

inline constexpr std::string_view kTempSuffix = ".vemo-tmp";

// Creates a temporary file in folder (ending in "/"; "" for the working
// folder), write-only and close-on-exec, and takes it up: its lock is won
// and the file is still under its name (see RemoveStaleTempFiles). The
// descriptor holds the lock until closed; its path goes to path. -1 (errno
// set, path empty) when none could be made.
int CreateTempFile(const std::string& folder, std::string& path);
// The same at the name path: -1 with EEXIST when anything stands there.
int CreateTempFileAt(const std::string& path);

// The lock under which result sets go in place in a folder: one run's set
// at a time, and never while the folder is swept. Held from construction
// until it goes.
class CFolderLock {
public:
    // wait: tries for a while when another process holds the lock (a set
    // goes in place within moments); otherwise tries once.
    CFolderLock(const std::string& folder, bool wait);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    bool Held() const { return m_held; }
    // Another process held the lock all the while.
    bool Busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;  // neither held nor busy: the file system has no locks
};

// Removes the temporary files of folder that are provably abandoned: regular
// files whose names end in ".vemo-tmp", in that folder only, that the sweep
// itself could lock while holding the folder's lock. Where the file system
// has no locks nothing is provable, and nothing is removed.
void RemoveStaleTempFiles(const std::string& folder);

}  // namespace vemo

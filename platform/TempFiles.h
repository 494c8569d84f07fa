// The temporary files writers write beside their targets until put in place,
// the lock that puts a folder's result sets in place one run at a time, and
// the sweep of the temporary files a killed run left behind.
//
// A file of a run's own (a temporary file, a result set's set-aside member
// or its record, ResultSet.h) gets a new hidden name in the target's folder,
// whatever the target's name: ".vemo~" + random + a suffix that says what it
// is. Files are created exclusively, so no existing name of any kind, a
// symbolic link too, is ever opened, truncated or followed.
//
// A temporary file is live while the process that made it holds a lock on
// it: a lock of its open file, which the kernel lets go when the last
// descriptor of it closes, however the process ends and wherever it runs (in
// a namespace of its own, on another host of a share). The maker takes the
// lock before anything is written and keeps it until the file is put in place
// or removed. A file that no process holds is abandoned, whoever made it and
// whenever (an earlier boot, a crash, a power cut), and its user's next
// writer in the folder removes it. Where the file system has no locks nothing
// is provably abandoned, and nothing is removed.
//
// A temporary file is readable by its owner alone: it takes the mode of the
// file it replaces only as it goes in place (FileAttributes.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

inline constexpr std::string_view kTempSuffix = ".vemo-tmp";

// A new name of this program's own in folder (ending in "/"; "" for the
// working folder), ending in suffix.
std::string OwnName(const std::string& folder, std::string_view suffix);
// Whether name (without its folder) is one OwnName makes with suffix. Names
// earlier versions made are not.
bool IsOwnName(std::string_view name, std::string_view suffix);

// Creates a temporary file in folder, write-only and close-on-exec, and holds
// it live (see above) until the descriptor and every duplicate of it are
// closed; its path goes to path. -1 (errno set, path empty) when none could
// be made.
int CreateTempFile(const std::string& folder, std::string& path);
// The same at the name path: -1 with EEXIST when anything stands there.
int CreateTempFileAt(const std::string& path);

// The names in folder ("" for the working folder) that wanted says are
// wanted; none when the folder cannot be read.
std::vector<std::string> NamesIn(const std::string& folder,
                                 const std::function<bool(std::string_view)>& wanted);

// Puts the whole file at from in place under to (both in one folder): the
// one step by which any file replaces a target.
bool PutFileInPlace(const std::string& from, const std::string& to);
// Renames from to to only where nothing stands under to: false with EEXIST
// when something does, which then stays. Where the file system cannot tell
// (no such rename), it is looked at just before the rename.
bool PutFileWhereNoneStands(const std::string& from, const std::string& to);
// Makes the folder's names as they stand now durable.
bool SyncFolder(const std::string& folder);

// Told between tries while another process holds a folder's lock: false
// gives up the wait at once.
using FolderWait = std::function<bool()>;

// The lock under which result sets go in place in a folder: one run's set
// at a time, and never while the folder is put right. It is a lock on a
// hidden file in the folder (kLockFileName) that only those who may write the
// folder can open, by its mode and its access list (FileAttributes.h): a user
// who may only read the folder can never hold it, so never make a run wait.
// The holder removes the file before letting it go, so it stands only while
// a run holds it (or after a run was killed holding it). Held from
// construction until it goes. Whatever else stands under the name (a
// symbolic link, a folder, a named pipe, a file this user may not open) is
// never followed, opened up or removed: while it stands no lock can be had,
// and every writer of the folder is refused (Busy) rather than going on
// unlocked. Only a folder whose file system keeps no locks at all is written
// without one.
class CFolderLock {
public:
    static constexpr std::string_view kLockFileName = ".vemo-writelock";

    // wait: tries for a while when another process holds the lock (a set
    // goes in place within moments), telling keepWaiting between tries;
    // otherwise tries once.
    CFolderLock(const std::string& folder, bool wait, const FolderWait& keepWaiting = {});
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    bool Held() const { return m_held; }
    // Not held, in a folder that has locks: another process held the lock
    // all the while (or the wait was given up), or no lock could be had
    // (Error says which).
    bool Busy() const { return m_busy; }
    // While busy: EWOULDBLOCK when the lock was held; EACCES when a regular
    // file stands under the name that this user may not open (another
    // user's lock file, never opened up to the folder's writers); EPERM when
    // what stands there is no regular file (a symbolic link, a folder, a
    // named pipe: nothing a lock can be on); else the system's error number
    // of making the lock's file or of opening it up to the folder's writers.
    // Each of these keeps every set out of the folder, and LockNameText
    // (FileAttributes.h) names what stands there.
    int Error() const { return m_error; }
    // While busy with EWOULDBLOCK: the holder seen last held the file with a
    // read lock, which no writer of this program takes (a process that only
    // reads the file, of another program), not with a writer's lock.
    bool ReadLocked() const { return m_readLocked; }
    // The lock's file in the folder.
    const std::string& Path() const { return m_path; }

private:
    // What a try found: worth another after a pause (kWait: m_error tells
    // why, as Error does), or not.
    enum class Found { kHeld, kWait, kFailed, kNoLocks };

    // Tries the lock once.
    Found TryLock();
    // Notes error (Error) as what kept the lock: kFailed.
    Found Failed(int error);

    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;  // neither held nor busy: the folder's file system keeps no locks
    bool m_readLocked = false;
    int m_error = 0;
};

// Removes the temporary files of folder that no process holds live (see
// above): of this user's own, regular files, in that folder only, except
// those named in keep (a standing record's, ResultSet.h). Runs under the
// folder's lock, which the caller holds.
void RemoveAbandonedTempFiles(const std::string& folder, const std::vector<std::string>& keep);

}  // namespace vemo

// The temporary files writers write beside their targets until put in place,
// the lock that puts a folder's result sets in place one run at a time, and
// the sweep of the temporary files a killed run left behind.
//
// A file of a run's own (a temporary file, a result set's set-aside member
// or its record, ResultSet.h) gets a new hidden name in the target's folder,
// whatever the target's name: "." + the owner + "~" + random + a suffix that
// says what it is. The owner is the host (its name and a key of its machine
// id), the boot, the process id and the process's start time. That a name is
// abandoned is then provable on any file system, shared ones too, without
// locks: only a name of this host's own and of this boot whose process ended
// (no such process, or another process under the same id) is abandoned. A
// name of another boot is never taken for abandoned: a copy of this machine
// (a cloned virtual machine, the same host name and machine id) running now
// cannot be told apart from this machine's earlier boot. Files are created
// exclusively, so no existing name of any kind, a symbolic link too, is ever
// opened, truncated or followed.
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

// A name that ends in suffix after at least one character of its own.
bool EndsWith(std::string_view name, std::string_view suffix);
// A new name of this process's own in folder (ending in "/"; "" for the
// working folder), ending in suffix.
std::string OwnName(const std::string& folder, std::string_view suffix);
// The owner part of a name OwnName made (empty for any other name).
std::string_view OwnerOf(std::string_view name);
// A name OwnName made in a process of this host and boot that has ended:
// nothing will ever take up the file again.
bool OwnerEnded(std::string_view name);
// A name OwnName made on this host (by its name and machine id), in any boot.
bool OwnerOnThisHost(std::string_view name);
// A name OwnName made by this very process.
bool OwnerIsThisProcess(std::string_view name);

// Creates a temporary file in folder, write-only and close-on-exec; its
// path goes to path. -1 (errno set, path empty) when none could be made.
int CreateTempFile(const std::string& folder, std::string& path);
// The same at the name path: -1 with EEXIST when anything stands there.
int CreateTempFileAt(const std::string& path);

// Puts the whole file at from in place under to (both in one folder): the
// one step by which any file replaces a target.
bool PutFileInPlace(const std::string& from, const std::string& to);
// Renames from to to only where nothing stands under to: false with EEXIST
// when something does, which then stays. Where the file system cannot tell
// (no such rename), it is looked at just before the rename.
bool PutFileWhereNoneStands(const std::string& from, const std::string& to);
// Makes the folder's names as they stand now durable.
bool SyncFolder(const std::string& folder);

// Told between tries while another run holds a folder's lock: false gives
// up the wait at once.
using FolderWait = std::function<bool()>;

// The lock under which result sets go in place in a folder: one run's set
// at a time, and never while the folder is put right. It is a lock on a
// hidden file in the folder (kLockFileName) that only those who may write the
// folder can open: a user who may only read the folder can never hold it, so
// never make a run wait. The holder removes the file before letting it go, so
// it stands only while a run holds it (or after a run was killed holding it).
// Held from construction until it goes.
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
    // Another process held the lock all the while (or the wait was given
    // up), or its file could not be opened (Error says which).
    bool Busy() const { return m_busy; }
    // While busy: EWOULDBLOCK when the lock was held, else the system's
    // error number of opening its file (EACCES: not for this user).
    int Error() const { return m_error; }
    // The lock's file in the folder.
    const std::string& Path() const { return m_path; }

private:
    // Tries the lock once: 0 when held, EWOULDBLOCK when another holds it,
    // EACCES when its file is not open to this user, another error when this
    // folder has no locks.
    int TryLock();

    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;  // neither held nor busy: the file system has no locks
    int m_error = 0;
};

// Removes the temporary files of folder that are provably abandoned (see
// OwnerEnded), in that folder only, regular files only, except those of an
// owner in keep. Runs under the folder's lock, which the caller holds.
void RemoveStaleTempFiles(const std::string& folder, const std::vector<std::string>& keep);

}  // namespace vemo

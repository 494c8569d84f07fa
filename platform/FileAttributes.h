// What a new file takes over from the file it replaces. A writer writes a
// temporary file of its own and puts it over the target; the target's mode,
// owner, group and access list go with it, so replacing a file never changes
// who may read or write it. The temporary file is created readable by its
// owner alone (TempFiles.h) and gets its final attributes here, before it is
// seen under the target's name.
//
// A file whose owner or group a new file of the writer's cannot take (only
// the system's administrator may give a file away) is never replaced: it
// stays exactly as it was, and the writer is refused before anything is
// written (MayReplace) as well as when the file would go in place.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace vemo {

// What may be done about the target before anything is written.
enum class TargetCheck {
    kReplace,    // nothing there, or a file the writer may replace
    kAsk,        // the writer's own file, marked read-only: only with the user's word
    kForbidden,  // a file whose owner or group a new file of the writer's cannot take
};

// Who the writer is, as the decisions need it.
struct Writer {
    uid_t uid = 0;
    bool admin = false;          // may give files away (the system's administrator)
    bool inTargetGroup = false;  // the target's group is one of the writer's
};

// The decision, given what stands under the target (target null: nothing,
// or no regular file) and whether the writer may write it.
TargetCheck CheckTarget(const struct stat* target, const Writer& writer, bool writable);

// The running program as the writer of path's file (the file's status in
// target, when it is a regular file).
Writer WriterOf(const struct stat& target);

// CheckTarget for the file under path, asking the user about a read-only
// one ("文件'…'是只读的，是否覆盖？", No by default). The status, the access
// and the decision are those of one file, whatever another process renames
// meanwhile; a file that is gone is no file. False when the file may not be
// replaced: errno is ECANCELED when the user said no, EPERM when a new file
// could not take its owner or group (ForeignFileText says whose it is),
// EROFS when the file is on a disk mounted read-only (nothing is asked then:
// no answer could make it writable).
bool MayReplace(const std::string& path);

// True when path (a file or a folder) is on a file system mounted read-only.
bool OnReadOnlyDisk(const std::string& path);
// "文件夹'<path's folder>'所在的磁盘是只读的", for the message of a file
// that such a disk keeps from being written.
std::string ReadOnlyDiskText(const std::string& path);

// The message for a file under path that a new file of the writer's cannot
// take the owner or group of, naming both; empty when path holds no such
// file.
std::string ForeignFileText(const std::string& path);

// The message for a folder's lock name (CFolderLock of TempFiles.h) that
// holds what no lock of this user's can be on: anything but a regular file,
// or a regular file this user may not open. It names the file, what it is
// and whose, and says that while it stands no result can be written in the
// folder; empty when nothing stands there, or a file this user may lock.
std::string LockNameText(const std::string& folder);

// Gives the finished temporary file temp the mode, owner, group and access
// list of the regular file under target, or those a new file gets in the
// target's folder when there is none. False (errno EPERM) when the target is
// a file whose owner or group the new file cannot take, or (errno set) when
// the attributes could not be given.
bool GiveAttributesOf(const std::string& target, const std::string& temp);

// Gives the finished temporary file temp its attributes (GiveAttributesOf)
// and renames it over target. 0 when done (temp's name is gone), else the
// system's error number (target then is as it was and temp still stands).
int PutTempOver(const std::string& temp, const std::string& target);

// True when files can be created and removed in folder ("" for the working
// folder).
bool FolderWritable(const std::string& folder);

// Gives a file just made in folder (open as fd; the folder's lock file) the
// folder's owner and group where the system lets it, and lets open it those,
// and only those, who may write the folder: by the folder's mode, or by its
// access list where it has one (entry by entry). Whatever the folder's list
// for new files gave the file goes. False (errno set) when that failed.
bool GiveFolderWritersAccess(int fd, const std::string& folder);

}  // namespace vemo

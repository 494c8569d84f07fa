// What a new file takes over from the file it replaces. A writer writes a
// temporary file of its own and puts it over the target; the target's mode,
// owner and group go with it, so replacing a file never changes who may read
// or write it. The temporary file is created readable by its owner alone
// (TempFiles.h) and gets its final mode here, before it is seen under the
// target's name.
//
// A file that is not the writer's own cannot be replaced by a file of the
// writer's: only the system's administrator may give a file away. Such a
// file, when the writer may write it, takes the new text into itself (see
// PutTempOver); one it may not write is refused.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace vemo {

// What may be done about the target before anything is written.
enum class TargetCheck {
    kReplace,    // nothing there, or a file the writer may replace
    kAsk,        // the writer's own file, marked read-only: only with the user's word
    kForbidden,  // another's file the writer may not write
};

// How the finished temporary file goes in place.
enum class ReplaceWay {
    kRename,   // the temporary file, given the target's attributes, is renamed over it
    kInPlace,  // the target keeps its owner: the text is copied into it
};

// Who the writer is, as the decisions need it.
struct Writer {
    uid_t uid = 0;
    bool admin = false;          // may give files away (the system's administrator)
    bool inTargetGroup = false;  // the target's group is one of the writer's
};

// The decisions, given what stands under the target (target null: nothing,
// or no regular file) and whether the writer may write it.
TargetCheck CheckTarget(const struct stat* target, const Writer& writer, bool writable);
ReplaceWay ChooseReplaceWay(const struct stat* target, const Writer& writer);

// The running program as the writer of path's file (the file's status in
// target, when it is a regular file).
Writer WriterOf(const struct stat& target);

// CheckTarget for the file under path, asking the user about a read-only
// one ("文件'…'是只读文件,是否覆盖?", No by default). False when the file may
// not be replaced: errno is ECANCELED when the user said no, EACCES when it
// is another's file the writer may not write.
bool MayReplace(const std::string& path);

// Gives the finished temporary file temp the mode, owner and group of the
// regular file under target, or those of a new file when there is none.
// False (errno EPERM) when the target is a file whose owner or group the new
// file cannot take (ChooseReplaceWay gives kInPlace), or when the attributes
// could not be given.
bool GiveAttributesOf(const std::string& target, const std::string& temp);

// Puts the finished temporary file temp over target, the way
// ChooseReplaceWay gives. 0 when done (temp's name is gone), else the
// system's error number (target then is as it was and temp still stands).
int PutTempOver(const std::string& temp, const std::string& target);

// True when files can be created and removed in folder ("" for the working
// folder).
bool FolderWritable(const std::string& folder);

}  // namespace vemo

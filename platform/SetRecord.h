// The record of a result set going in place (ResultSet.h), the steps by
// which a set goes in, and the settling of a set a run left half in place.
//
// A record is a file of the run's own (".vemo~<random>.vemo-set") that holds
// each member's name, its new file's temporary name and the name the
// previous file is set aside under, with what those two files were when the
// set went in: their owner, size and modification time to the nanosecond. A
// rename or a second name keeps all three, and so does mounting the disk
// again (a re-plug, a reboot), which may change device and inode numbers;
// a file another program wrote since differs in one of them.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ResultSet.h"

namespace vemo {

using SetMember = CResultSet::Member;
using SetMembers = std::vector<SetMember>;

inline constexpr std::string_view kSetAsideSuffix = ".vemo-old";
inline constexpr std::string_view kRecordSuffix = ".vemo-set";

// A file as a record holds it.
std::string IdOf(const struct stat& info);
// Whether path holds the file recorded as id.
bool IsRecorded(const std::string& path, const std::string& id);
// The previous file of m still stands under its name too: set aside by a
// second name, and not replaced yet.
bool StillInView(const SetMember& m);

// The steps by which sets go in and are put right, each of which a test may
// fail (SetResultStepForTests): false with errno set when it failed.
bool Rename(const std::string& from, const std::string& to);
bool RenameWhereNoneStands(const std::string& from, const std::string& to);
// Gives the file at from the second name to; false with errno EPERM too
// where the file system has no such names (or a test says so).
bool Link(const std::string& from, const std::string& to);
// True when nothing stands under path any more.
bool Unlink(const std::string& path);

// The record's text for members.
std::string RecordText(const SetMembers& members);
// The members a record's text names, with their paths in folder (ending in
// '/'; "" for the working folder); none when the text is no whole record of
// this version's, or names anything but plain names in its folder and the
// set's own temporary and set-aside files. The files' ids are kept as the
// text has them: they are only ever compared with IdOf's.
std::optional<SetMembers> MembersOfRecord(std::string_view text, const std::string& folder);

// Where a step of putting a set right failed: the member's path, and errno.
struct StepFailed {
    std::string path;
    int error = 0;
};

// Puts a set right, when its own hidden names hold the files recorded or
// none (otherwise it is not provably as recorded, nothing is done, and
// failed tells EEXIST). One rule, from what stands on disk alone, says which
// way, whoever applies it (the run whose step failed or that ran out of
// memory, or any later writer): a set is completed when every new member is
// in, or when it had begun to complete (a previous file removed: the set
// removes them only once every new member is in); otherwise the previous
// set is put back: the new members that went in go back under their
// temporary names, the set-aside ones come back under their names (one that
// cannot, another file having taken its name, stays aside and goes to
// kept), and the new files go. Only the very files recorded are moved or
// removed. False (failed set) when a step failed.
bool SettleSet(const std::string& folder, const SetMembers& members, StepFailed& failed,
               std::vector<HiddenFile>& kept);
// Completes a set whose new members all went in: the set-aside ones go, but
// for a member whose new file was replaced or removed since (it goes to
// kept).
bool RollForward(const SetMembers& members, StepFailed& failed, std::vector<HiddenFile>& kept);
// The set's files that stand under its hidden names now, out of view.
std::vector<HiddenFile> HiddenNow(const SetMembers& members);
// Those of every set that a record of this user's own in folder names, as
// they stand (nothing is moved: for a writer that cannot settle them).
std::vector<HiddenFile> HiddenInFolder(const std::string& folder);

// What settling a folder's records left.
struct Settled {
    // The temporary files the records that stay name.
    std::vector<std::string> keep;
    // The members of the records that a failed step left, and its error.
    std::vector<std::string> unsettled;
    int error = 0;
    // What is to be told: set-aside files that stay aside for good (another
    // file took their names), with their records, and each record left with
    // the files it left under hidden names.
    Tidings told;

    bool Unsettled(const std::string& path) const;
};

// Whether folder holds anything a writer puts right: a record, a lock file
// a killed run left, or a temporary file of this program's.
bool NeedsTidying(const std::string& folder);
// Settles every record of folder that is provably this user's own (a second
// name too, where only the owner can have given it one) and as it recorded:
// completes its set when every new member went in, otherwise puts the
// previous set back. A record of this user's that is not provably as a run
// left it stays, with its files, and the files it holds under hidden names
// are told; another user's file named like a record counts for nothing.
// Runs under the folder's lock.
Settled SettleRecords(const std::string& folder);
// Removes the records whose kept files tidings tells, as the last thing
// before the folder's lock is let go: no other writer tells them again, and
// a writer that ends before leaves them to the next one.
void ForgetTold(const Tidings& tidings);
// Shows the messages, once the folder's lock is let go (a message waits for
// the user).
void Tell(const Tidings& tidings);

}  // namespace vemo

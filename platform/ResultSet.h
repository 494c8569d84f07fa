// The result files of one run, put in place together. A run writes every
// member to a temporary file of its own first (made durable when written);
// only when all are whole does the set go in place, under the folder's lock
// (TempFiles.h), so two runs' sets never go in place at once and the one
// that goes last stands whole.
//
// Going in place, the set first writes a record of itself (".vemo~<random>
// .vemo-set", SetRecord.h) and makes it durable; then each previous member
// is set aside under a hidden name of the set's own (".vemo-old"): by a
// second name of the same file, so that it stays in view until the new one
// replaces it in one step, or, where the file system has no such names, by a
// rename. Then the new members go in, the folder is made durable, and the
// set-aside members and the record are removed. When a step fails or memory
// runs out, the run puts the set right before it lets the lock go: the
// previous members go back and no new one stays, unless every new member was
// in already, which then stay. A run killed at any step, or one that cannot
// put its set right, leaves the record; the next writer of this user in the
// folder (TidyFolder) settles it by the same rule, from what stands on disk:
// the folder shows one whole set, old or new.
//
// Once the record stands, nothing removes a file it names but the settling
// it drives: not the run's own clean-up, whatever ended the run (an
// exception too), nor the sweep of abandoned temporary files. A record is
// acted on only when it is provably this user's own, and then only on the
// very files it recorded: a name that holds another file since keeps it, and
// a set-aside file that cannot go back under its name stays under its hidden
// name. Whoever settles a set and cannot finish says so, naming the files
// left under hidden names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/TempFiles.h"

namespace vemo {

class CTextWriter;

// What settling other sets left to tell (SetRecord.h): messages, and the
// records that go, under the folder's lock, as they are to be told.
struct Tidings {
    std::vector<std::string> messages, records;
};

// A file of a set under a hidden name of the set's own.
struct HiddenFile {
    std::string member;    // the member's path, where it belongs
    std::string path;      // where it stands
    bool previous = true;  // the previous run's file, not the new one
    // Stays there for good: another file took the member's name.
    bool kept = false;
};

class CResultSet {
public:
    CResultSet() = default;
    ~CResultSet();  // drops members not put in place
    CResultSet(const CResultSet&) = delete;
    CResultSet& operator=(const CResultSet&) = delete;

    // Writes out writer's file as a member of the set, the writer closed;
    // false when that failed (the writer says why, and is no member).
    bool Add(CTextWriter& writer);
    // A member this run has none of: what the previous run left under path
    // goes together with the rest of the previous set.
    void AddAbsent(const std::string& path);
    // Told while another process holds the folder (see CFolderLock).
    void SetWait(FolderWait wait) { m_wait = std::move(wait); }
    // Puts every member in place; false when one could not be (FailedPath,
    // Error): the previous set then stands as it was (but where only making
    // the folder durable failed, once every new member was in: the new set),
    // and the members are dropped. When even putting it right failed,
    // FailedPath and Error tell that failure, Hidden the files left under
    // hidden names, and the next writer there puts it right. Members are in
    // one folder. What is thrown meanwhile (out of memory) goes on to the
    // caller once the set is put right, or once the record is left for the
    // next writer.
    bool PutInPlace();
    // Drops the members: what stood under their names stays.
    void Discard();

    const std::string& FailedPath() const { return m_failedPath; }
    // The system's error number of what failed.
    int Error() const { return m_error; }
    // The files a failed PutInPlace left under hidden names; when the
    // folder's lock could not be had for what stands under its name (nor
    // any set settled there), those that this user's sets left half in
    // place in the folder.
    const std::vector<HiddenFile>& Hidden() const { return m_hidden; }
    // The members' folder (empty before the first member).
    std::string Folder() const;
    // Another process held the folder's lock until the wait ended
    // (CFolderLock); FolderReadLocked: with a read lock, which no writer of
    // this program takes.
    bool FolderBusy() const { return m_busy; }
    bool FolderReadLocked() const { return m_readLocked; }

    // A member as its record holds it.
    struct Member {
        std::string path;
        std::string tempPath;    // empty for a member the run has none of
        std::string backupPath;  // where the previous run's file is set aside
        // The new file and the previous one as they were when the set went
        // in (SetRecord.h).
        std::string tempId, backupId;
    };

private:
    // Puts the set in place under lock (held, or why not).
    bool Place(const CFolderLock& lock);
    // Notes each new file as it is, and names where each member that stands
    // now is set aside; false (errno set, the member's index in failed) when
    // one is a folder or cannot be looked at.
    bool NameFiles(size_t& failed);
    // Writes the record of the set and makes it durable; false (errno set)
    // when that failed.
    bool WriteRecord(const std::string& folder);
    // Sets member m's previous file aside; false (errno set) when that failed.
    bool SetAside(size_t m);
    // Notes that member failed with error, puts the set right (SettleSet;
    // when that fails, the failure told is that one, and the record stays)
    // and drops the members; false.
    bool Fail(size_t member, int error);
    // After a throw, still under the folder's lock: puts the set right (the
    // one rule of SettleSet), or leaves the record and its files to the
    // next writer. Never throws.
    void AfterThrow() noexcept;
    // Leaves the record and the files it names as they stand.
    void LeaveToNextWriter() noexcept;
    // Lets go of the members' temporary files.
    void LetGo() noexcept;

    std::vector<Member> m_members;
    std::vector<int> m_holds;  // each member's temporary file held live (-1: none)
    std::string m_recordPath;  // while the set's record stands
    FolderWait m_wait;
    std::string m_failedPath;
    int m_error = 0;
    std::vector<HiddenFile> m_hidden;
    Tidings m_told;  // about the folder's other sets, told when placed
    bool m_busy = false;
    bool m_readLocked = false;
};

// Before a writer writes path in folder (DirectoryOf(path)): puts back, or
// completes, the sets that this user's runs left half in place there, then
// removes this user's abandoned temporary files. Nothing is done unless the
// folder's lock can be had at once (not while another process holds it, nor
// while something no lock can be on stands under its name: the writer's own
// Close or set is refused then, and says so), nor where the folder has no
// locks. What could not be finished is told (a message naming the files left
// under hidden names).
// False (errno set) when a set that path belongs to could not be put right (a
// rename failed): path then stands as that set left it, and its record stays
// for the next writer.
bool TidyFolder(const std::string& folder, const std::string& path = {});

// The message for files of a set left under hidden names: where each stands
// and whose it is, those kept for good first.
std::string HiddenFilesText(const std::vector<HiddenFile>& files);

// For tests: step is called before every rename, link and unlink by which a
// set goes in place or a half-placed set is put right (none: nothing is
// called); a result other than 0 fails that call with that error number.
void SetResultStepForTests(std::function<int()> step);
// For tests: sets go in place as on a file system without hard links.
void SetNoHardLinksForTests(bool none);

}  // namespace vemo

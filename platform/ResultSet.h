// The result files of one run, put in place together. A run writes every
// member to a temporary file of its own first (made durable when written);
// only when all are whole does the set go in place, under the folder's lock
// (TempFiles.h), so two runs' sets never go in place at once and the one
// that goes last stands whole.
//
// Going in place, the set first writes a record of itself (".<owner>~<random>
// .vemo-set": each member's name, its new file's temporary name and the
// name the previous member is set aside under, with those two files'
// device, inode, size and modification time) and makes it durable; then the
// previous members are set aside (".vemo-old"), the new ones renamed in where
// no other file took the name meanwhile, the folder made durable, and the
// set-aside members and the record removed. When a step fails, the previous
// members go back and no new one stays. A run killed at any step leaves the
// record; the next writer in the folder (TidyFolder) puts the previous set
// back, or, when every new member was already in, removes what was set
// aside: the folder shows one whole set, old or new.
//
// A record is acted on only when it is provably this user's run's own (see
// ReadOwnRecord), and then only on the very files it recorded: a name that
// holds another file since (another program's newer result) keeps it. A
// record stays, with its files, until its set is put right; a step that
// fails (an I/O error) is told by the next writer of one of its members.
// Set-aside members are never taken for abandoned temporary files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/TempFiles.h"

namespace vemo {

class CTextWriter;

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
    // Told while another run holds the folder (see CFolderLock).
    void SetWait(FolderWait wait) { m_wait = std::move(wait); }
    // Puts every member in place; false when one could not be (FailedPath,
    // Error): the previous set then stands as it was, and the members are
    // dropped. When even putting it back failed, FailedPath and Error tell
    // that failure, and the next writer there puts it right. Members are in
    // one folder.
    bool PutInPlace();
    // Drops the members: what stood under their names stays.
    void Discard();

    const std::string& FailedPath() const { return m_failedPath; }
    // The system's error number of what failed.
    int Error() const { return m_error; }
    // The members' folder (empty before the first member).
    std::string Folder() const;
    // Another process that may write the folder held its lock until the
    // wait ended (CFolderLock).
    bool FolderBusy() const { return m_busy; }

    // A member as its record holds it.
    struct Member {
        std::string path;
        std::string tempPath;    // empty for a member the run has none of
        std::string backupPath;  // where the previous run's file is set aside
        // The new file and the previous one as they were when the set went
        // in (device, inode, size and modification time).
        std::string tempId, backupId;
    };

private:
    // Notes each new file as it is, and names where each member that stands
    // now is set aside; false (errno set, the member's index in failed) when
    // one is a folder or cannot be looked at.
    bool NameFiles(size_t& failed);
    // Writes the record of the set and makes it durable; false (errno set)
    // when that failed.
    bool WriteRecord(const std::string& folder);
    // Notes that member failed with error, puts the previous set back (when
    // that fails, the failure told is that one, and the record stays) and
    // drops the members; false.
    bool Fail(size_t member, int error);

    std::vector<Member> m_members;
    std::string m_recordPath;
    FolderWait m_wait;
    std::string m_failedPath;
    int m_error = 0;
    bool m_busy = false;
};

// Before a writer writes path in folder (DirectoryOf(path)): puts back, or
// completes, the sets that runs of this host left half in place there, then
// removes their temporary files. Nothing is done while another run holds the
// folder. False (errno set) when a set that path belongs to could not be put
// right (a rename failed): path then stands as that set left it, and its
// record stays for the next writer.
bool TidyFolder(const std::string& folder, const std::string& path = {});

// For tests: step is called before every rename and unlink by which a set
// goes in place or a half-placed set is put right (none: nothing is
// called); a result other than 0 fails that call with that error number.
void SetResultStepForTests(std::function<int()> step);

}  // namespace vemo

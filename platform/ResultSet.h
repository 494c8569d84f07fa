// The result files of one run, put in place together. A run writes every
// member to a temporary file of its own first; only when all are whole does
// the set go in place, under the folder's lock (TempFiles.h), so two runs'
// sets never go in place at once and the one that goes last stands whole.
// The previous run's members are set aside under temporary names first, then
// the new ones are renamed in, then the old ones dropped; when any step
// fails, the old members go back and no new one stays. A run that fails
// while writing leaves the previous set whole; one killed while the set goes
// in place leaves some members missing, never members of two runs side by
// side (a report beside another run's graph file), and the set-aside files
// are cleared as any temporary file a killed run left.
#pragma once

#include <string>
#include <vector>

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
    // Puts every member in place; false when one could not be (FailedPath,
    // Error): the previous set then stands as it was, and the members are
    // dropped. Members are in one folder.
    bool PutInPlace();
    // Drops the members: what stood under their names stays.
    void Discard();

    const std::string& FailedPath() const { return m_failedPath; }
    // The system's error number of what failed.
    int Error() const { return m_error; }

private:
    struct Member {
        std::string path;
        std::string tempPath;    // empty for a member the run has none of
        std::string backupPath;  // where the previous run's file is set aside
        int lockFd = -1;         // the writer's lock on the temporary file
        bool placed = false;
        void Unlock();
    };
    // Moves what stands under member's name to a temporary name; false
    // (errno set) when that failed. A folder is never moved.
    static bool SetAside(Member& member);
    // Puts back what the members set aside and takes out those put in place.
    void Restore();
    // Notes that member failed with error, puts the previous set back and
    // drops the members; false.
    bool Fail(size_t member, int error);

    std::vector<Member> m_members;
    std::string m_failedPath;
    int m_error = 0;
};

// Puts a stopped run's report in place alone: the previous run's companions
// (files the stopped run has none of) go with the previous report, so the
// report never stands beside another run's files. False when that failed.
bool PutInPlaceAlone(CTextWriter& report, const std::vector<std::string>& companions);

}  // namespace vemo

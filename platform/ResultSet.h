// The result files of one run, put in place together. A run writes every
// member to its temporary file first; only when all are whole does the set
// remove the previous run's members and then rename the new ones in place.
// A run that fails while writing leaves the previous set whole; one killed
// while the set goes in place leaves some members missing, never members of
// two runs side by side (a report beside another run's graph file).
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
    // Puts every member in place; false when one could not be (FailedPath,
    // Error). Nothing is removed when a folder stands under a member's
    // name; members not in place by then are dropped.
    bool PutInPlace();
    // Drops the members: what stood under their names stays.
    void Discard();

    const std::string& FailedPath() const { return m_failedPath; }
    // The system's error number of what failed.
    int Error() const { return m_error; }

private:
    struct Member {
        std::string path, tempPath;
        int lockFd = -1;  // the writer's lock on the temporary file
        void Unlock();
    };
    // Notes that member failed with error and drops the members from
    // dropFrom on (those before it are in place); false.
    bool Fail(size_t member, int error, size_t dropFrom);
    // Removes the temporary files of the members from first on.
    void Drop(size_t first);

    std::vector<Member> m_members;
    std::string m_failedPath;
    int m_error = 0;
};

}  // namespace vemo

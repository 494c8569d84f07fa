// Misclosures of the levelling lines and loops listed in a levelling route
// file (.gci), computed from the levelling record and written as ".gco".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/ReadLevel.h"

// The result of one levelling route.
struct LevelRouteClosure {
    double misclosure = 0.0;  // metres, computed minus known
    bool haveLength = false;  // every section length was found
    double length = 0.0;      // kilometres
};

class CLevelClosure {
public:
    // Misclosures of record's routes: the route file "<net>.gci" of files
    // and the report "<net>.gco" beside it. record must outlive the closure.
    CLevelClosure(const CReadLevel& record, const CNetworkFiles& files);

    // Levelling grade of the network (1 to 4); it sets the loop limit, any
    // other value the limit of 20 mm per root kilometre.
    int m_nGrade = 0;

    int CalculateHeightClosure();

    bool CalculateTraverseClosure(const std::vector<int>& route, LevelRouteClosure& result);
    bool CalculateLoopClosure(const std::vector<int>& route, LevelRouteClosure& result);
    // The height difference from `from` to `to`, from a section levelled
    // that way or the reverse of one levelled the other way (sections merged
    // into their reverse are passed over); false when there is none.
    bool GetHeightDifference(int from, int to, double& dh) const;
    // The length of the last section joining a and b, kilometres; false when
    // none does.
    bool GetSectionLength(int a, int b, double& length) const;

    const std::string& ReportFile() const { return m_strReportFile; }

private:
    void IndexSections();
    void ReportNoDistance(int from, int to) const;

    const CReadLevel& m_record;
    std::string m_strRouteFile;
    std::string m_strReportFile;
    std::unordered_map<uint64_t, int> m_firstSection;  // (from, to) to its first section
    std::unordered_map<uint64_t, int> m_lastSection;   // pair either way to its last section
};

// Loop limit in millimetres for a loop of L kilometres: 2, 4, 12 or 20 mm
// per root kilometre for grades 1, 2, 3 and any other.
double LevelLoopLimit(int grade, double lengthKm);
// True when the loop is within tolerance: its misclosure cut to whole
// millimetres lies strictly below the limit.
bool LevelLoopWithinLimit(double misclosureMetres, double limitMm);

// Misclosures of the traverses and loops listed in a plane route file (.cli),
// computed from the plane record handed to the library's angle and distance
// lookups, and written as the report ".clo".
#pragma once

#include <string>
#include <vector>

#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

// The result of one plane route.
struct PlaneRouteClosure {
    double angleSeconds = 0.0;  // angle misclosure, known minus computed
    bool noAngle = false;       // a traverse without orientation at one end
    bool haveCoord = false;     // a coordinate misclosure was computed
    double closeX = 0.0;        // metres: X misclosure (traverse) or linear misclosure (loop)
    double closeY = 0.0;        // metres: Y misclosure of a traverse
    double length = 0.0;        // metres: sides that entered the coordinates
    long relative = 0;          // N of 1 : N; 0 when the linear misclosure is below 0.1 mm
};

class CPlaneClosure {
public:
    // Misclosures of record's routes: the route file "<net>.cli" of files and
    // the report "<net>.clo" beside it. The loops' angles and distances come
    // from the library's lookups, so record is the one handed to the library.
    // record must outlive the closure.
    CPlaneClosure(const CRead& record, const CNetworkFiles& files);

    // Reads every route and writes the report; 1 when the report was
    // written, 0 when a file could not be opened or written.
    int CalculatePlaneClosure();

    // Misclosures of the route P0 .. Pn-1 of the record handed to the
    // library; false when the route cannot be computed.
    static bool CalculateTraverseClosure(const CRead& record, const std::vector<int>& route,
                                         PlaneRouteClosure& result);
    static bool CalculateLoopClosure(const std::vector<int>& route, PlaneRouteClosure& result);

    const std::string& ReportFile() const { return m_strReportFile; }

private:
    const CRead& m_record;
    std::string m_strRouteFile;
    std::string m_strReportFile;
};

// The grade of a loop's angle misclosure w against its limit t (seconds).
const char* PlaneLoopGrade(double w, double t);

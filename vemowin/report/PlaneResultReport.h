// The plane adjustment result (.ou2) as a word-processor document: a cover
// with the network's summary and the tables of adjusted coordinates, sides,
// directions and distances, saved as "<title>_rt2.doc" next to the .ou2.
#pragma once

#include <optional>
#include <string>

#include "vemowin/report/WordReport.h"

namespace vemo {

// The summary values the cover shows, read off the .ou2 (0 where a label is
// missing).
struct PlaneResultSummary {
    int sideCount = 0;
    double priorUnitWeight = 0;      // arc seconds
    double posteriorUnitWeight = 0;  // arc seconds
    int redundancy = 0;
    int knownPoints = 0;
    int totalPoints = 0;
    int azimuthConditions = 0;
    int sideConditions = 0;
    int directionCount = 0;
    int distanceCount = 0;
    float directionPrecision = 0;  // arc seconds
    float distanceA = 0;           // millimetres
    float distanceB = 0;           // millimetres per kilometre
};

class CWordPlaneResultReport : public CWordReport {
public:
    using CWordReport::CWordReport;

    // Builds the document from the .ou2, saves it and hands it to the user;
    // the saved path, or nullopt after a message.
    std::optional<std::string> CreateReport(const std::string& ou2Path);

    static PlaneResultSummary ReadSummary(CResultLines& ou2);

private:
    void WriteCover(const PlaneResultSummary& s);
    void WriteCoordinateTable(CResultLines& ou2, const PlaneResultSummary& s);
    void WriteSideTable(CResultLines& ou2, const PlaneResultSummary& s);
    // The direction and distance tables share their shape.
    struct ObservationTable;
    void WriteObservationTable(CResultLines& ou2, const ObservationTable& t, int count);
    void WriteSectionTitle(const char* title);
};

}  // namespace vemo

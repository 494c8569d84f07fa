// Overlay analysis: the adjusted coordinates of the same points in two plane
// adjustment reports, side by side as differences and twice their combined
// standard errors (the .dxy table).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vemodll/Progress.h"

namespace vemo {

// One row of a report's adjusted-coordinates section; a known point's row
// has no errors (zeros).
struct OverlayPoint {
    std::string name;
    double x = 0, y = 0;            // metres
    double mx = 0, my = 0, mp = 0;  // centimetres
};

// What the file-selection dialog holds and checks, without the window.
class COverlayFileChoice {
public:
    std::string m_strTitle1, m_strTitle2;
    std::string m_strPath1, m_strPath2;
    // Where browsing starts: the recent data folder, or the current folder
    // when it is empty.
    std::string m_strStartFolder;

    // The browse buttons: the open dialog from m_strStartFolder; true when a
    // report was chosen.
    bool OnSelectFile1();
    bool OnSelectFile2();
    // Takes the titles from the paths as they stand now (they may have been
    // edited after browsing); false after the message when a path is empty.
    bool OnOK();
};

class COverlayAnalysis {
public:
    std::string m_strPath1, m_strPath2;
    std::string m_strName1, m_strName2;
    std::string m_strOutPath;
    std::vector<OverlayPoint> m_points1, m_points2;  // report order

    // The reports of choice; the table goes to dataPath (ending in '/'), or
    // beside the first report when it is empty.
    COverlayAnalysis(const COverlayFileChoice& choice, const std::string& dataPath);
    // Reads both reports' coordinate sections; false after the message, also
    // when no point name stands in both.
    bool ReadReports();
    // Writes the table whole; false after the message.
    bool WriteResult() const;
};

// What stops the overlay; each failure has its own message.
enum class OverlayError {
    None,
    Unreadable,     // a file cannot be read or written
    NotComparable,  // no coordinate section (not a plane report), or a row that is not one
    TooFewPoints,   // the section has no rows
};

// Reads the adjusted-coordinates section of a plane report; badLine is set
// for a row that is not a coordinate row. A name given twice keeps its later
// row in the place of the first.
OverlayError ReadAdjustedCoordinates(const std::string& path, std::vector<OverlayPoint>& points,
                                     int* badLine = nullptr);

// 叠置分析 with the reports chosen in the dialog, the table in the shell's
// data folder: the .dxy path to show.
std::optional<std::string> RunOverlayAnalysis(Progress& progress, const COverlayFileChoice& choice);

}  // namespace vemo

// The levelling adjustment result (.ou1, the Chinese layout the levelling
// adjustment writes) as a word-processor document: a cover with the summary,
// the table of height differences and the table of adjusted heights, saved
// as "<title>_rt1.doc" next to the .ou1.
#pragma once

#include <optional>
#include <string>

#include "platform/Settings.h"
#include "vemowin/report/WordReport.h"

namespace vemo {

struct LevelResultSummary {
    int degreesOfFreedom = 0;
    double unitWeightError = 0;  // millimetres
    int pointCount = 0;
    int sectionCount = 0;
};

class CWordLevelResultReport : public CWordReport {
public:
    // Shows its steps on progress; the observed differences are printed with
    // the height decimals of settings.
    CWordLevelResultReport(IReportProgress& progress, const CVemowinSettings& settings)
        : CWordReport(progress), m_nDecimalH(settings.m_nDecimalH) {}

    // Builds the document from the .ou1, saves it and hands it to the user;
    // the saved path, or nullopt after a message.
    std::optional<std::string> CreateReport(const std::string& ou1Path);

    // The cover's values: degrees of freedom, unit-weight error, points and
    // sections (0 where a key is missing).
    static LevelResultSummary ReadSummary(CResultLines& ou1);
    // The observed height difference (metres) of an adjusted one (metres)
    // and its correction (millimetres), as text with decimals decimals.
    static std::string ObservedDifference(const std::string& adjusted,
                                          const std::string& correction, int decimals);

private:
    void WriteCover(const LevelResultSummary& s);
    void WriteDifferenceTable(CResultLines& ou1, const LevelResultSummary& s);
    void WriteHeightTable(CResultLines& ou1, const LevelResultSummary& s);

    int m_nDecimalH;
};

}  // namespace vemo

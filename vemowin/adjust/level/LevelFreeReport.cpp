// The English layout of "<net>.ou1" written for a free levelling network.
// The field-book link program reads it back by "MEASURING", "ADJUSTED  HEIGHT",
// "ADJUSTED  HEIGHT  DIFFERENCE", "Free Degree", "Unit Weight" and "Height
// Difference Number", so those texts stay as they are.

#include "platform/TextFormat.h"
#include "vemowin/adjust/level/LevelFreeAdjust.h"

namespace {

const std::string kShortRule = std::string(68, '-') + "\n";
const std::string kLongRule = std::string(76, '-') + "\n";
const char* const kPointHeads = "                No.    Name          Height(m)\n";

}  // namespace

void CLevelFreeAdjust::WriteApproximateHeights() {
    m_report.Write(kShortRule + "                 APPROXIMATE    HEIGHT\n" + kShortRule);
    m_report.Write(kPointHeads + kShortRule);
    WriteApproximateHeightRows();
}

void CLevelFreeAdjust::WriteKnownHeights() {
    const CReadLevel& r = m_record;
    m_report.Write(kShortRule + "                       KNOWN  HEIGHT\n" + kShortRule);
    m_report.Write(kPointHeads + kShortRule);
    WriteKnownHeightRows();
    m_report.Write(kShortRule + "                MEASURING DATA OF HEIGHT DIFFERENCE\n" +
                   kShortRule);
    m_report.Write(" No.    From       To       Observe(m)    Distance(km)      Weight\n" +
                   kShortRule);
    // The stored differences: for a section levelled both ways, the merged mean.
    WriteSectionRows(r.m_dDiff);
}

void CLevelFreeAdjust::WriteAdjustedHeights() {
    const CReadLevel& r = m_record;
    m_report.Write(kLongRule + "                         ADJUSTED  HEIGHT\n" + kLongRule);
    m_report.Write("                No.    Name          Height(m)      Mh(mm)\n" + kLongRule);
    WriteAdjustedHeightRows();
    m_report.Write(kLongRule + "                   ADJUSTED  HEIGHT  DIFFERENCE\n" + kLongRule);
    m_report.Write(
        "      No.    From       To    Adjusted_dh(m)   V(mm)   Mdh(mm)   Distance(km)\n" +
        kLongRule);
    std::string format =
        vemo::FormatText("     %%4d %%8s %%8s %%14.%dlf %%8.2f %%8.2f %%14.4lf\n", m_nDecimal);
    int row = 0;
    auto writeRow = [&](int section, double adjusted, double sigma) {
        m_report.Printf(format.c_str(), ++row, r.m_strFrom[section].c_str(),
                        r.m_strTo[section].c_str(), adjusted,
                        (adjusted - r.m_dDiff[section]) * 1000.0, sigma,
                        static_cast<double>(r.m_fLength[section]));
    };
    // The run itself first, then the reverse runs merged into it.
    for (const CAdjustedDifference& d : m_differences) {
        writeRow(d.section, d.adjusted, d.sigma);
        for (int j : d.reverse) writeRow(j, -d.adjusted, d.sigma);
    }
    m_report.Write(kLongRule + "                     UNIT WEIGHT AND PVV\n" + kLongRule);
    m_report.Printf("                     PVV=%14.3lf\n", m_dReportPVV);
    m_report.Printf("             Free Degree=%10d\n", m_nRedundancy);
    m_report.Printf("             Unit Weight=%14.3f\n", static_cast<double>(m_fSigma0));
    m_report.Printf("                     [s]=%14.3lf(km)\n", m_dTotalLength);
    m_report.Printf("      Total Point Number=%10d\n", r.m_nPoint);
    m_report.Printf("Height Difference Number=%10d\n", SectionsUsed());
    m_report.Write(kLongRule);
}

// The levelling report "<net>.ou1": approximate heights, known heights and
// observed sections, adjusted heights and height differences, unit weight.
// The word-processor report reads it back by "平差后高程值", "平差后高差值",
// "单位权中误差和PVV" and the summary keys, so those texts stay as they are.

#include "platform/TextFormat.h"
#include "vemowin/adjust/level/LevelAdjust.h"

namespace {

const std::string kDashes(89, '-');
const std::string kEquals(84, '=');

}  // namespace

void CLevelAdjust::WriteApproximateHeights() {
    m_report.Write(kEquals + "\n");
    m_report.Write(
        "$                          高程网平差结果                                          $\n");
    m_report.Write(kEquals + "\n" + kDashes + "\n");
    m_report.Write(std::string(28, ' ') + "近似高程\n" + kDashes + "\n");
    m_report.Write("                序号    点名          高程(m)\n" + kDashes + "\n");
    WriteApproximateHeightRows();
}

void CLevelAdjust::WriteReport() {
    WriteKnownHeights();
    WriteAdjustedHeights();
}

void CLevelAdjust::WriteKnownHeights() {
    const CReadLevel& r = m_record;
    m_report.Write(kDashes + "\n" + std::string(27, ' ') + "已知高程\n" + kDashes + "\n");
    m_report.Write("                序号    点名          高程(m)\n" + kDashes + "\n");
    WriteKnownHeightRows();
    m_report.Write(kDashes + "\n" + std::string(27, ' ') + "高差观测值\n" + kDashes + "\n");
    m_report.Write(" 序号     从       到        观测值(m)        距离(km)         权\n" + kDashes +
                   "\n");
    // Each run is listed with the value it was measured with, also where the
    // reader merged it with its reverse run.
    WriteSectionRows(r.m_dMeasured);
}

void CLevelAdjust::WriteAdjustedHeights() {
    const CReadLevel& r = m_record;
    m_report.Write(kDashes + "\n" + std::string(29, ' ') + "平差后高程值\n" + kDashes + "\n");
    m_report.Write("                序号    点名             高程(m)   高程中误差(mm)\n" + kDashes +
                   "\n");
    WriteAdjustedHeightRows();
    m_report.Write(kDashes + "\n" + std::string(32, ' ') + "平差后高差值\n" + kDashes + "\n");
    m_report.Write(
        "      序号     从       到      平差后高差值(m)   改正数(mm)   高差中误差(mm)   "
        "距离(km)\n" +
        kDashes + "\n");
    std::string format = vemo::FormatText(
        "     %%4d %%8s %%8s %%14.%dlf      %%8.2f     %%8.2f    %%14.4lf\n", m_nDecimal);
    int row = 0;
    auto writeRow = [&](int section, double adjusted, double residual, double sigma) {
        m_report.Printf(format.c_str(), ++row, r.m_strFrom[section].c_str(),
                        r.m_strTo[section].c_str(), adjusted, residual, sigma,
                        static_cast<double>(r.m_fLength[section]));
    };
    // The reverse runs first, then the run itself with its measured value.
    for (const CAdjustedDifference& d : m_differences) {
        for (int j : d.reverse)
            writeRow(j, -d.adjusted, (-d.adjusted - r.m_dDiff[j]) * 1000.0, d.sigma);
        writeRow(d.section, d.adjusted, (d.adjusted - r.m_dMeasured[d.section]) * 1000.0, d.sigma);
    }
    m_report.Write(kDashes + "\n" + std::string(21, ' ') + "单位权中误差和PVV\n" + kDashes + "\n");
    m_report.Printf("                     PVV=%14.3lf\n", m_dReportPVV);
    m_report.Printf("                  自由度=%10d\n", m_nRedundancy);
    m_report.Printf("                  单位权=%14.3f(mm)\n", static_cast<double>(m_fSigma0));
    m_report.Printf("                  总长度=%14.3lf(km)\n", m_dTotalLength);
    m_report.Printf("                  总点数=%10d\n", r.m_nPoint);
    m_report.Printf("                  测段数=%10d\n", m_nRedundancy + m_nUnknown);
    m_report.Write(kDashes + "\n");
}

// Rows that both report layouts share: approximate and known heights,
// sections, and the adjusted height differences of the sections in use.
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/TextFormat.h"
#include "vemowin/adjust/level/LevelAdjust.h"

// Turns the solved heights and cofactors into the figures the reports list, and prints the rows.
// ComputeResults calls MergedReverseRuns and fills m_differences, the totals and m_dHeightSigma;
// it needs the final heights, the cofactors and m_fSigma0, and must precede
// WriteAdjustedHeightRows, which reads m_dHeightSigma. Throughout, a negative weight base marks a
// run merged into another section, which is listed but not counted as an observation.
std::vector<std::vector<int>> CLevelAdjust::MergedReverseRuns() const {
    const CReadLevel& r = m_record;
    // Start in the high half, end in the low half, so direction matters: (2, 5) and (5, 2) give
    // different keys. The casts through uint32_t keep a sign from spreading into the upper half.
    auto key = [](int from, int to) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) |
               static_cast<uint32_t>(to);
    };
    std::unordered_map<uint64_t, std::vector<int>> merged;  // merged runs by (start, end)
    for (int j = 0; j < r.m_nObs; ++j)
        if (r.m_dWeightBase[j] < 0.0) merged[key(r.m_nFrom[j], r.m_nTo[j])].push_back(j);
    std::vector<std::vector<int>> runs(static_cast<size_t>(r.m_nObs));
    std::vector<char> listed(static_cast<size_t>(r.m_nObs), 0);
    for (int i = 0; i < r.m_nObs; ++i) {
        if (r.m_dWeightBase[i] < 0.0) continue;
        // The ends are swapped on purpose: a section 2 to 5 looks for merged runs from 5 to 2.
        auto found = merged.find(key(r.m_nTo[i], r.m_nFrom[i]));
        if (found == merged.end()) continue;
        // If sections 0 and 1 both run A to B and run 2 is a merged B to A, section 0 takes it and
        // the flag keeps section 1 from listing it again.
        for (int j : found->second)
            if (j > i && !listed[j]) {
                listed[j] = 1;
                runs[i].push_back(j);
            }
    }
    return runs;
}

void CLevelAdjust::ComputeResults() {
    const CReadLevel& r = m_record;
    std::vector<std::vector<int>> reverse = MergedReverseRuns();
    m_differences.clear();
    m_dTotalLength = 0.0;
    m_dReportPVV = 0.0;
    for (int i = 0; i < r.m_nObs; ++i) {
        if (r.m_dWeightBase[i] < 0.0) continue;
        CAdjustedDifference d;
        d.section = i;
        d.adjusted = r.m_dHeight[r.m_nTo[i]] - r.m_dHeight[r.m_nFrom[i]];
        // Adjusted 1.2345 m against merged 1.2330 m gives 1.5 mm; with a weight base of 2 it adds
        // 1.125 to the sum. CheckResultsFinite uses m_dMeasured instead, so its sum can differ.
        double v = (d.adjusted - r.m_dDiff[i]) * 1000.0;  // mm, against the merged value
        m_dReportPVV += v * v / r.m_dWeightBase[i];
        m_dTotalLength += r.m_fLength[i];
        d.sigma = DifferenceSigma(i);
        // Moving is fine because each section is visited once and reverse is not read again.
        d.reverse = std::move(reverse[i]);
        m_differences.push_back(std::move(d));
    }
    m_dHeightSigma.assign(static_cast<size_t>(r.m_nPoint), 0.0);
    // The absolute value keeps a diagonal cofactor rounded just below zero from turning into NaN.
    // A cofactor of 4 with σ0 1.5 gives 3 mm.
    for (int p = 0; p < r.m_nPoint; ++p)
        if (int k = UnknownOf(p); k >= 0)
            m_dHeightSigma[p] = std::sqrt(std::fabs(Cofactor(k, k))) * m_fSigma0;
}

void CLevelAdjust::WriteApproximateHeightRows() {
    const CReadLevel& r = m_record;
    // Doubled percent signs survive the first formatting: with 4 decimals the row format contains
    // %14.4lf.
    std::string row = vemo::FormatText("               %%4d %%8s     %%14.%dlf\n", m_nDecimal);
    for (int p = 0; p < r.m_nPoint; ++p)
        m_report.Printf(row.c_str(), p + 1, r.m_strNames[p].c_str(), r.m_dHeight[p]);
}

void CLevelAdjust::WriteKnownHeightRows() {
    const CReadLevel& r = m_record;
    for (int p = 0; p < r.m_nKnown; ++p)
        m_report.Printf("               %4d %8s     %14.5lf\n", p + 1, r.m_strNames[p].c_str(),
                        r.m_dHeight[p]);
}

// values is indexed by observation number and needs m_nObs entries, merged runs included.
void CLevelAdjust::WriteSectionRows(const std::vector<double>& values) {
    const CReadLevel& r = m_record;
    for (int i = 0; i < r.m_nObs; ++i) {
        double base = r.m_dWeightBase[i];  // negative for a merged run
        // The last column is the weight, made positive for merged runs too: bases 4 and -4 both
        // print 0.250.
        m_report.Printf("%4d %8s %8s %14.5lf %14.4lf %14.3lf\n", i + 1, r.m_strFrom[i].c_str(),
                        r.m_strTo[i].c_str(), values[i], static_cast<double>(r.m_fLength[i]),
                        base >= 0.0 ? 1.0 / base : -1.0 / base);
    }
}

// Known points with their heights, adjusted points also with their standard
// error.
void CLevelAdjust::WriteAdjustedHeightRows() {
    const CReadLevel& r = m_record;
    std::string known = vemo::FormatText("               %%4d %%8s      %%14.%dlf\n", m_nDecimal);
    std::string unknown =
        vemo::FormatText("               %%4d %%8s      %%14.%dlf %%8.2f\n", m_nDecimal);
    for (int p = 0; p < r.m_nPoint; ++p) {
        int k = UnknownOf(p);
        if (k < 0)
            m_report.Printf(known.c_str(), p + 1, r.m_strNames[p].c_str(), r.m_dHeight[p]);
        else
            m_report.Printf(unknown.c_str(), p + 1, r.m_strNames[p].c_str(), r.m_dHeight[p],
                            m_dHeightSigma[p]);
    }
}

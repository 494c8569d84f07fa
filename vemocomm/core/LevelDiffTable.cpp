/*
 * Turns the sections of a levelling observation file into a printed table of forward and backward
 * runs, closed by the accidental error per kilometre. CreateReport loads the sections through the
 * reader, lets PairRuns match opposite runs and AccuracyOf sum over the pairs, then has the Write
 * methods send the result to the one writer, m_file. Pairs hold section indices, so the reader
 * must stay unchanged until the last line is written. A section without a partner gets no row.
 */
#include "vemocomm/core/LevelDiffTable.h"

#include <cmath>
#include <vector>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/LevelDiffReader.h"
#include "vemocomm/core/LevelDiffReportForm.h"

namespace vemo::comm {
namespace {

constexpr int kPairsPerPage = 15;

const char* const kSeparator = "┠──┼─────┼─────┼─┼─────┼────┼───┼─────┼────┨\n";
// The run row, the middle row and the borders share their column widths, so a width changed in one
// must change in the others.
const char* const kRunRow = "┃%4s│%10s│%10s│%s│%10.5lf│%8.2lf│%6s│%10s│%8s┃\n";
const char* const kMiddleRow = "┃%04d├─────┼─────┼─┼─────┼────┤%6.2lf│%10.5lf│%8s┃\n";

// The discrepancy of a forward run hf and a backward run hb (metres) in
// millimetres and their mean in metres, both with the sign of the forward run.
void SetValues(LevelRunPair& pair, double hf, double hb) {
    // With hf = -1.23450 and hb = 1.23400 the sign is -1, the discrepancy -0.5 mm and the mean
    // -1.23425 m. Absolute values are needed because the two runs normally have opposite signs.
    const double sign = hf >= 0.0 ? 1.0 : -1.0;
    pair.discrepancyMm = sign * (std::fabs(hf) - std::fabs(hb)) * 1000.0;
    pair.meanDiff = sign * (std::fabs(hf) + std::fabs(hb)) * 0.5;
}

void ShowResult(const std::string& text) {
    ShowMessage(text, kCommTitle, MsgIcon::Information);
}

}  // namespace

std::vector<LevelRunPair> PairRuns(const CLevelDiffReader& r) {
    std::vector<bool> used(static_cast<size_t>(r.m_nObs), false);
    std::vector<LevelRunPair> pairs;
    for (int j = 0; j < r.m_nObs; ++j) {
        if (used[j]) continue;
        // Without a break, one run can take several partners: A-B, B-A, B-A gives the pairs (0,1)
        // and (0,2). Section j needs no mark of its own, since later searches start beyond it.
        for (int i = j + 1; i < r.m_nObs; ++i) {
            if (used[i] || r.m_nFrom[j] != r.m_nTo[i] || r.m_nTo[j] != r.m_nFrom[i]) continue;
            used[i] = true;
            LevelRunPair pair{.forward = j, .backward = i};
            SetValues(pair, r.m_dDiff[j], r.m_dDiff[i]);
            pair.meanLengthKm = (double(r.m_fLength[j]) + double(r.m_fLength[i])) * 0.5;
            pairs.push_back(pair);
        }
    }
    return pairs;
}

LevelAccuracy AccuracyOf(const std::vector<LevelRunPair>& pairs) {
    LevelAccuracy accuracy;
    double sumDdR = 0.0;  // [△△/R], mm² per km
    for (size_t p = 0; p < pairs.size(); ++p) {
        const LevelRunPair& pair = pairs[p];
        // Written as a negation so that a NaN length is left out too, along with zero and negative
        // ones. The number stored is p + 1, the same number WritePairs prints for that pair.
        if (!(pair.meanLengthKm > 0.0)) {
            accuracy.withoutLength.push_back(static_cast<int>(p) + 1);
            continue;
        }
        sumDdR += pair.discrepancyMm * pair.discrepancyMm / pair.meanLengthKm;
        ++accuracy.counted;
    }
    // Discrepancies of 2 mm over 1 km and 1 mm over 0.5 km sum to 4 + 2 = 6; divided by 4·2 and
    // rooted this gives 0.87 mm.
    if (accuracy.counted > 0) accuracy.mmPerKm = std::sqrt(sumDdR / (4.0 * accuracy.counted));
    return accuracy;
}

bool CLevelDiffTable::CreateReport(const CLevelDiffReportForm& form) {
    m_strProject = form.m_strProject;
    m_strGrade = form.m_strGrade;
    const std::string& path = form.m_strReportFile;
    CLevelDiffReader reader;
    reader.SetDataFile(form.m_strInputFile);
    if (!reader.ReadData()) return false;
    // Open comes last in the condition, so an empty path or the input itself is never opened for
    // writing. Reading comes earlier still, so a failed read leaves an existing table alone.
    if (path.empty() || CanonicalPath(path) == CanonicalPath(form.m_strInputFile) ||
        !m_file.Open(path)) {
        ShowResult(FormatText("打开文件：%s出错!", path.c_str()));
        return false;
    }
    const std::vector<LevelRunPair> pairs = PairRuns(reader);
    const LevelAccuracy accuracy = AccuracyOf(pairs);
    WritePairs(reader, pairs);
    WriteAccuracy(reader, pairs, accuracy);
    if (!m_file.Close()) {
        ShowResult(CloseFailureText(m_file, FormatText("打开文件：%s出错!", path.c_str())));
        return false;
    }
    ShowResult(FormatText("报表已形成，在文件：%s中", path.c_str()));
    return true;
}

void CLevelDiffTable::WritePairs(const CLevelDiffReader& r,
                                 const std::vector<LevelRunPair>& pairs) {
    int number = 0;
    for (const LevelRunPair& pair : pairs) {
        // The header is due before pairs 1, 16, 31 and the footer after 15, 30. The test after the
        // loop closes a part-filled page without doubling the footer of a full one; with no pairs
        // neither is written.
        if (number % kPairsPerPage == 0) WriteHeader();
        WritePair(r, pair, ++number);
        if (number % kPairsPerPage == 0) WriteFooter();
    }
    if (number % kPairsPerPage != 0) WriteFooter();
}

void CLevelDiffTable::WritePair(const CLevelDiffReader& r, const LevelRunPair& pair, int number) {
    const int j = pair.forward, i = pair.backward;
    m_file.Write(kSeparator);
    m_file.Printf(kRunRow, "", r.m_strFrom[j].c_str(), r.m_strTo[j].c_str(), "往", r.m_dDiff[j],
                  static_cast<double>(r.m_fLength[j]), "", "", "");
    m_file.Printf(kMiddleRow, number, pair.discrepancyMm, pair.meanDiff, "");
    m_file.Printf(kRunRow, "", r.m_strFrom[i].c_str(), r.m_strTo[i].c_str(), "返", r.m_dDiff[i],
                  static_cast<double>(r.m_fLength[i]), "", "", "");
}

void CLevelDiffTable::WriteHeader() {
    m_file.Printf("                 %s%s水准高差表\n\n\n", m_strProject.c_str(),
                  m_strGrade.c_str());
    m_file.Write(
        "┏━━┯━━━━━┯━━━━━┯━┯━━━━━┯━━━━┯━━━┯━━━━━┯━━━━┓\n"
        "┃　　│ 起　  点 │ 终　  点 │往│高   差(m)│距离(km)│往返高│高　　　差│　　　　┃\n"
        "┃序号├─────┼─────┼─┼─────┼────┤差之差│平　均　值│备　　注┃\n"
        "┃　　│ 起　　点 │ 终　　点 │返│高   差(m)│距离(km)│ (mm) │   (m)    │　　　　┃\n");
}

void CLevelDiffTable::WriteFooter() {
    m_file.Write("┗━━┷━━━━━┷━━━━━┷━┷━━━━━┷━━━━┷━━━┷━━━━━┷━━━━┛\n\n");
}

void CLevelDiffTable::WriteAccuracy(const CLevelDiffReader& r,
                                    const std::vector<LevelRunPair>& pairs,
                                    const LevelAccuracy& accuracy) {
    // Without a pair counted there is no accuracy to state, so the line keeps no number.
    std::string value = accuracy.counted > 0 ? FormatText("%.2lf", accuracy.mmPerKm) : "";
    m_file.Printf("                    每公里水准测量的偶然中误差：M△=√([△△/R]/(4·n))=%smm/km\n",
                  value.c_str());
    if (!accuracy.withoutLength.empty()) {
        std::string listed;
        for (int number : accuracy.withoutLength) {
            // The listed numbers count from 1, hence the step back to the vector index.
            const LevelRunPair& pair = pairs[static_cast<size_t>(number) - 1];
            listed +=
                FormatText("%s%04d(%s-%s)", listed.empty() ? "" : "、", number,
                           r.m_strFrom[pair.forward].c_str(), r.m_strTo[pair.forward].c_str());
        }
        m_file.Printf("                    注：往返平均长度不大于0的测段未计入[△△/R]和n：%s\n",
                      listed.c_str());
    }
    m_file.Write(
        "                    其中：\n"
        "                        △───测段往返高差不符值，mm\n"
        "                        R ────────测段长度，km\n"
        "                        n ────────测段个数\n");
}

}  // namespace vemo::comm

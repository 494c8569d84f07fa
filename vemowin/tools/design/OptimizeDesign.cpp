/*
 * Thins a plane network's observation plan cycle by cycle until the user ends the design.
 * PlaneOptimizeDesign adjusts the current network, shows its figures through the dialog callback
 * and passes the targets to EvaluateRedundancy. That reads the redundancy numbers from the
 * adjustment report, marks the rows to drop and writes both the dropped list and the reduced plan.
 * The reduced plan is then simulated into the data file that the next cycle adjusts. Report, plan
 * and data file share one base name, and the marks in ReportTables link choosing with writing.
 */
#include "vemowin/tools/design/OptimizeDesign.h"

#include <cmath>
#include <filesystem>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/ResultSet.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/convert/ConvertParams.h"
#include "vemowin/tools/design/SimulateObservation.h"

namespace vemo {
namespace {

void Say(const std::string& text, MsgIcon icon = MsgIcon::Warning) {
    ShowMessage(text, kAppTitle, icon);
}

// One row of a report's direction or distance table.
struct RedundancyRow {
    std::string from, to;
    double ri = 0.0;
    bool removed = false;
};

// The integer after label on the line; false when the label is not there.
bool IntAfter(const std::string& line, const char* label, int& value) {
    const size_t at = line.find(label);
    if (at == std::string::npos) return false;
    CLineScanner scanner(std::string_view(line).substr(at + std::string_view(label).size()));
    return scanner.Int(value);
}

// Holds the counts and tables of one report. The counts start at −1 so that Read can tell a
// missing label from a real zero, and the rows carry the removed marks that the later steps set
// and read.
class ReportTables {
public:
    int r = -1, nDir = -1, nDist = -1;
    std::vector<RedundancyRow> directions, distances;

    // False after the message naming what the report lacks.
    bool Read(const std::string& path);

private:
    bool ReadTable(CTextReader& reader, const char* title, int rows,
                   std::vector<RedundancyRow>& table);
    std::string m_path;
};

// Works in two passes: the first finds the counts, the second starts again at the top for the
// tables. The distance table is sought from where the direction table ended, so it must come after
// it in the report.
bool ReportTables::Read(const std::string& path) {
    m_path = path;
    CTextReader reader;
    if (!reader.Open(path)) {
        ReadFileError(path, reader.BadLine());
        return false;
    }
    std::string line;
    bool counts = false;
    while (!counts && reader.ReadLine(line)) {
        int value;
        if (IntAfter(line, "多余观测值总数:", value)) r = value;
        // Both labels have to stand on one line to end the search; r must have been found by then,
        // on this line or an earlier one.
        counts = IntAfter(line, "方向观测值数:", nDir) && IntAfter(line, "边长观测值数:", nDist);
    }
    if (!counts || r < 0 || nDir < 0 || nDist < 0) {
        Say("平差结果文件'" + path + "'中没有多余观测值总数或观测值数，不是平面网平差结果!");
        return false;
    }
    reader.Seek(0);
    if (!ReadTable(reader, "方向平差结果", nDir, directions)) return false;
    return nDist == 0 || ReadTable(reader, "距离平差结果", nDist, distances);
}

// Rows after the title's three head lines up to the closing rule (a table
// may list fewer rows than the count when reciprocal distances were merged).
bool ReportTables::ReadTable(CTextReader& reader, const char* title, int rows,
                             std::vector<RedundancyRow>& table) {
    std::string line;
    bool found = false;
    while (!found && reader.ReadLine(line)) found = line.find(title) != std::string::npos;
    for (int k = 0; found && k < 3; ++k) found = reader.ReadLine(line);
    if (!found) {
        Say("平差结果文件'" + m_path + "'中没有" + title + "!");
        return false;
    }
    while (static_cast<int>(table.size()) < rows && reader.ReadLine(line) &&
           line.find("---") == std::string::npos) {
        CLineScanner scanner(line);
        RedundancyRow row;
        std::string skip;
        bool ok = scanner.Word(row.from) && scanner.Word(row.to);
        // After the two names five words are skipped, so Ri is the eighth column.
        for (int k = 0; ok && k < 5; ++k) ok = scanner.Word(skip);
        if (!ok || !scanner.Double(row.ri) || !std::isfinite(row.ri)) {
            Say("平差结果文件'" + m_path + "'第" + std::to_string(reader.LineNumber()) + "行不是" +
                title + "的数据行!");
            return false;
        }
        // IsRemoved compares names exactly, and WriteReducedPlan puts the plan's names in upper
        // case too.
        row.from = ToUpperAscii(row.from);
        row.to = ToUpperAscii(row.to);
        table.push_back(row);
    }
    return true;
}

// The row with the largest Ri among those not removed (the first on a tie).
RedundancyRow* Largest(std::vector<RedundancyRow>& table) {
    // The result points into the table, so it holds only while no row is added or taken out. It
    // stays null when the table is empty or every row is already removed.
    RedundancyRow* best = nullptr;
    for (RedundancyRow& row : table)
        if (!row.removed && (!best || row.ri > best->ri)) best = &row;
    return best;
}

// Each round removes the best candidate or pushes it below the 0.001 limit, so the loop ends even
// when count cannot be reached. If a station has two directions of positive ri left, removing one
// would leave one: it goes back with ri 0.0001, and so does the other when its turn comes, because
// 0.0001 still counts as positive.
void RemoveDirections(std::vector<RedundancyRow>& table, int count) {
    while (count > 0) {
        RedundancyRow* row = Largest(table);
        if (!row || row->ri < 0.001) return;
        row->removed = true;
        --count;
        int left = 0;
        for (const RedundancyRow& other : table)
            if (!other.removed && other.from == row->from && other.ri > 0) ++left;
        // A station never keeps a single direction: take the removal back and
        // put the direction behind every larger candidate.
        if (left == 1) {
            row->removed = false;
            row->ri = 0.0001;
            ++count;
        }
    }
}

// Distances have neither a lower limit on ri nor a check on what the station keeps. When the table
// holds fewer rows than count, Largest returns null and the remaining rounds do nothing.
void RemoveDistances(std::vector<RedundancyRow>& table, int count) {
    for (; count > 0; --count)
        if (RedundancyRow* row = Largest(table)) row->removed = true;
}

void WriteSchemeReport(CTextWriter& out, const std::vector<RedundancyRow>& table,
                       const char* kind) {
    int number = 0;
    for (const RedundancyRow& row : table)
        if (row.removed)
            out.Printf(" %d  %3s  -->  %3s   %sRi=%5.2lf\n", ++number, row.from.c_str(),
                       row.to.c_str(), kind, -row.ri);
}

// eitherWay is set for distances: the report may list a pair once, from either end, while the plan
// can hold it under both stations, and then both lines must go. A direction is matched only from
// its own station.
bool IsRemoved(const std::vector<RedundancyRow>& table, const std::string& station,
               const std::string& target, bool eitherWay) {
    for (const RedundancyRow& row : table)
        if (row.removed && ((row.from == station && row.to == target) ||
                            (eitherWay && row.from == target && row.to == station)))
            return true;
    return false;
}

std::string FirstWord(const std::string& line) {
    CLineScanner scanner(line);
    std::string word;
    scanner.Word(word);
    return ToUpperAscii(word);
}

// The reduced plan: the first group's precision replaced, the removed
// observations left out, every other line as it stands.
void WriteReducedPlan(CTextWriter& out, const std::vector<std::string>& plan,
                      const ReportTables& tables, double dirSigma, double a, double b) {
    size_t k = 0;
    bool replaced = false;
    // The head of the plan is the run of leading lines with an ASCII comma; the first line without
    // one ends it.
    for (; k < plan.size() && plan[k].find(',') != std::string::npos; ++k) {
        const std::string& line = plan[k];
        std::vector<std::string> f;
        const int count = SplitString(CommasToBlanks(line), f, ' ');
        const bool m1 = ToUpperAscii(line).find("M1") != std::string::npos;
        // At most one line is replaced: the first that contains M1 in either case, or the plan's
        // first line when it has three fields. The m1 marker is written back where the line had
        // it.
        if (!replaced && (m1 || (k == 0 && count == 3))) {
            out.Printf(m1 ? "%.2lf, %.2lf, %.2lf, m1\n" : "%.2lf, %.2lf, %.2lf\n", dirSigma, a, b);
            replaced = true;
        } else {
            out.Write(line + "\n");
        }
    }
    std::string station;
    for (; k < plan.size(); ++k) {
        const std::string& line = plan[k];
        // A line without either kind of comma names the station for the observations after it; a
        // blank line leaves the station as it was.
        if (line.find(',') == std::string::npos && line.find("，") == std::string::npos) {
            if (!IsBlankLine(line)) station = FirstWord(line);
            out.Write(line + "\n");
            continue;
        }
        CLineScanner scanner(CommasToBlanks(line));
        std::string target;
        char type = 0;
        if (scanner.Word(target) && scanner.Char(type)) {
            target = ToUpperAscii(target);
            if ((type == 'L' || type == 'l') &&
                IsRemoved(tables.directions, station, target, false))
                continue;
            if ((type == 'S' || type == 's') && IsRemoved(tables.distances, station, target, true))
                continue;
        }
        out.Write(line + "\n");
    }
}

}  // namespace

// The first refusal ends the check, so a number from an earlier field may already be stored when
// false comes back. A and B are stored only once both have been read.
bool COptimizeDesignValues::OnOK() {
    m_refused = Field::None;
    if (!ParseFiniteNumber(m_strDesignDirPrecision, m_dDesignDirPrecision)) {
        m_refused = Field::Direction;
        ShowMessage("方向精度输入值不正确!", kAppTitle);
        return false;
    }
    CLineScanner scanner(CommasToBlanks(m_strDesignDistPrecision));
    double a, b;
    if (!scanner.Double(a) || !scanner.Double(b)) {
        m_refused = Field::Distance;
        ShowMessage("边长精度输入值不正确!", kAppTitle);
        return false;
    }
    m_dDesignDistA = a;
    m_dDesignDistB = b;
    if (!ParseFiniteNumber(m_strDesignRedundancy, m_dDesignRedundancy)) {
        m_refused = Field::Redundancy;
        ShowMessage("平均多余观测分量输入值不正确!", kAppTitle);
        return false;
    }
    return true;
}

// The unknowns u = n − r do not change with the removals, so u / (1 − C) observations give the
// mean redundancy C. For 30 directions, 10 distances, r = 20 and C = 0.4, u is 20, 20 / 0.6 is cut
// to 33, D = 7, E = 70 / 40 is cut to 1 and B = 6. A target clearly above the present mean makes D
// negative, and the removal loops then do nothing.
RemovalCounts CountRemovals(int nDir, int nDist, int r, double C) {
    const int n = nDir + nDist;
    const int u = n - r;
    RemovalCounts c{};
    c.D = n - static_cast<int>(std::trunc(u / (1.0 - C)));
    // The product is formed in long long so that it cannot overflow an int. Directions take what
    // the division cuts off, so E + B is D.
    c.E = n > 0 ? static_cast<int>(static_cast<long long>(nDist) * c.D / n) : 0;
    c.B = c.D - c.E;
    return c;
}

int EvaluateRedundancy(const std::string& ou2Path, double meanRedundancy, double dirSigma,
                       double distA, double distB) {
    // Written as a negated range so that NaN is refused too; below 1, the divisor 1 − C in
    // CountRemovals stays positive.
    if (!(meanRedundancy >= 0.0 && meanRedundancy < 1.0)) {
        Say("平均多余观测分量应不小于0且小于1!");
        return -4;
    }
    ReportTables tables;
    if (!tables.Read(ou2Path)) return -1;
    const std::string base = StripFileExtension(ou2Path);
    std::vector<std::string> plan;
    if (int badLine = 0; !ReadTextLines(base + ".ob2", plan, kMaxDataLineBytes, &badLine)) {
        ReadFileError(base + ".ob2", badLine);
        return -2;
    }
    const RemovalCounts counts = CountRemovals(tables.nDir, tables.nDist, tables.r, meanRedundancy);
    RemoveDirections(tables.directions, counts.B);
    RemoveDistances(tables.distances, counts.E);
    // Both files that stop the design are named at once.
    if (!ResultsMayReplace({base + ".sc2", base + "y.ob2"})) return -2;
    CTextWriter schemeReport;
    if (!schemeReport.Open(base + ".sc2")) {
        OpenFileError(schemeReport);
        return -2;
    }
    WriteSchemeReport(schemeReport, tables.directions, "L");
    WriteSchemeReport(schemeReport, tables.distances, "S");
    CTextWriter reduced;
    if (!reduced.Open(base + "y.ob2")) {
        OpenFileError(reduced);
        return -3;
    }
    WriteReducedPlan(reduced, plan, tables, dirSigma, distA, distB);
    CResultSet results;  // the scheme report and the reduced plan go in place together
    if (!AddResultFile(results, schemeReport)) {
        // The reduced plan has not joined the result set at this point, so it is discarded here.
        reduced.Discard();
        return -2;
    }
    if (!AddResultFile(results, reduced)) return -3;
    // One call puts both files in place, and the failed path decides which file's code is
    // returned.
    if (!PutResultsInPlace(results)) return results.FailedPath() == reduced.Path() ? -3 : -2;
    return 0;
}

namespace {

// What one adjusted cycle shows in the dialog.
struct CycleFigures {
    double dirSigma;
    float distA, distB;
    int observations;
    double meanRedundancy;
};

// Reads, reduces and adjusts the design the record has chosen; false after
// the message (a failed adjustment ends the design: simulating again from
// the same plan would fail the same way).
bool AdjustDesign(Progress& progress, CRead& record, const CVemowinSettings& settings,
                  CycleFigures& figures) {
    if (!record.ReadData()) return false;
    const CNetworkFiles files = NetworkOf(record.m_strPath);
    if (settings.m_bCorrectObservation && CorrectObservation(progress, record, files) != 1) {
        ShowMessage("概算出错!", kAppTitle, MsgIcon::Error);
        return false;
    }
    // CalculateApproximateXY is given neither the path nor the record, so both are set here first,
    // after any correction of the observations.
    SetPathAndReaddataObject(files.dataPath, files.netName, &record);
    if (CalculateApproximateXY(settings.m_bUseDistanceIntersect != 0, progress) == 0) return false;
    CPlaneAdjust adjust(record, files, settings, progress);
    if (!adjust.Adjust()) return false;
    // The engine forms redundancy numbers only up to a number of stations;
    // without them there is nothing to choose the removals by.
    if (!adjust.HasRedundancyNumbers()) {
        ShowMessage(
            "网'" + files.netName + "'的测站太多，平差没有计算多余观测分量，无法进行优化设计!",
            kAppTitle, MsgIcon::Warning);
        return false;
    }
    // Only the first precision group is shown, with 0 where the network has none.
    figures = {record.m_fDirSigma.empty() ? 0.0 : record.m_fDirSigma[0],
               record.m_fDistA.empty() ? 0.0f : record.m_fDistA[0],
               record.m_fDistB.empty() ? 0.0f : record.m_fDistB[0], adjust.GetObservationCount(),
               adjust.GetMeanRedundancy()};
    return true;
}

// Empty names are dropped as well as missing files, so ending the design in the first cycle, when
// neither name is set, gives an empty list.
std::vector<std::string> Existing(std::vector<std::string> paths) {
    std::erase_if(paths, [](const std::string& p) { return p.empty() || !FileExists(p); });
    return paths;
}

}  // namespace

// For a first network N, cycle 1 uses N.ou2 and N.ob2, writes N.sc2 and Ny.ob2 and simulates
// Ny.in2. Cycle 2 works on Ny, writes Ny.sc2 and Nyy.ob2, and copies the latter over Ny.ob2 before
// simulating Ny again. From then on the names stay the same and each cycle overwrites the files of
// the one before.
std::vector<std::string> PlaneOptimizeDesign(Progress& progress, CRead& record,
                                             const CVemowinSettings& settings,
                                             const OptimizeDesignDialog& dialog) {
    if (!record.SelectDataFile("")) return {};
    COptimizeDesignValues initial;
    std::string firstName, lastSchemeReport, lastDesign;
    for (bool first = true;; first = false) {
        CycleFigures figures{};
        if (!AdjustDesign(progress, record, settings, figures)) return {};
        const CNetworkFiles files = NetworkOf(record.m_strPath);
        COptimizeDesignValues values;
        if (first) {
            // initial is filled once and copied into each cycle's values, so the first design's
            // figures stay beside the current ones.
            firstName = files.netName;
            initial.m_dInitDirPrecision = figures.dirSigma;
            initial.m_strInitDistPrecision = FormatText("%.2f,%.2f", figures.distA, figures.distB);
            initial.m_nInitObsCount = figures.observations;
            initial.m_strInitRedundancy = FormatText("%.2lf", figures.meanRedundancy);
            initial.m_strMessage =
                FormatText("网名:%s\n数据:%s", files.netName.c_str(), files.Path(".in2").c_str());
        }
        values = initial;
        values.m_dDesignDirPrecision = figures.dirSigma;
        values.m_strDesignDirPrecision = FormatText("%.10g", figures.dirSigma);
        values.m_strDesignDistPrecision = FormatText("%.2f,%.2f", figures.distA, figures.distB);
        values.m_nDesignObsCount = figures.observations;
        values.m_strDesignRedundancy = FormatText("%.2lf", figures.meanRedundancy);
        // The target the shown text stands for, as OnOK reads it.
        ParseFiniteNumber(values.m_strDesignRedundancy, values.m_dDesignRedundancy);
        // The dialog must run OnOK before it returns true: m_dDesignDistA and m_dDesignDistB are
        // not set here and stay 0 until then.
        if (!dialog(values)) return Existing({lastSchemeReport, lastDesign});

        const std::string current = files.Path("");
        if (EvaluateRedundancy(current + ".ou2", values.m_dDesignRedundancy,
                               values.m_dDesignDirPrecision, values.m_dDesignDistA,
                               values.m_dDesignDistB) != 0) {
            ShowMessage("生成新的观测方案文件出错!", kAppTitle);
            return {};
        }
        lastSchemeReport = current + ".sc2";
        // The next design is always "<first>y"; from the second cycle on the
        // reduced plan is written beside the current one ("<first>yy.ob2")
        // and becomes the next design's plan, so the removals carry on.
        const std::string next = files.dataPath + firstName + "y";
        // In the first cycle both names are equal and the reduced plan already lies where the
        // simulation looks for it.
        if (current + "y" != next) {
            std::error_code ec;
            std::filesystem::copy_file(current + "y.ob2", next + ".ob2",
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) {
                WriteFileError(next + ".ob2", ec.value());
                return {};
            }
        }
        CSimulateObservation simulation;
        if (!simulation.SimulatePlaneObservations(next)) return {};
        lastDesign = next + ".in2";
        // The next round's AdjustDesign reads the file selected here.
        if (!record.SelectDataFile(lastDesign.c_str())) return {};
    }
}

}  // namespace vemo

// What only the free plane engine writes: its unit-weight section, the
// approximate-coordinate block, and the answers to the relative-ellipse
// request "<net>.eli" (→ "<net>.elo") and the cofactor request "<net>.QXI"
// (→ "<net>.QXO").
#include <cmath>
#include <new>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneFileInput.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/adjust/plane/PlaneReportCoordinates.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"

using namespace planereport;

void CPlaneFreeAdjust::WriteUnitWeight() {
    vemo::CTextWriter& out = *m_pReport;
    const std::string b = FormatSpace(32);
    const int r = Redundancy();
    // Applied once to the mean errors and twice to PVV, which is a sum of squares.
    const double k = UnitSeconds(1.0, GonUnit());  // arc seconds to the report's unit
    out.Write(Line(94));
    out.Printf("\n%s单位权中误差和改正数带权平方和\n", FormatSpace(30).c_str());
    out.Write(Line(94));
    // The first direction group supplies the prior value; a record without groups prints 0.
    const double prior = m_record.m_fDirSigma.empty() ? 0.0 : m_record.m_fDirSigma[0];
    out.Printf("%s先验单位权中误差:%.2f\n", b.c_str(), prior * k);
    // Without redundancy there is nothing to divide by, and the line is left out. A PVV of 18 with
    // r = 8 gives √2.25 = 1.50 before the unit factor.
    if (r >= 1)
        out.Printf("%s后验单位权中误差:%.2f\n", b.c_str(), std::sqrt(std::fabs(m_dPVV) / r) * k);
    out.Printf("%s多余观测值总数:%d\n", b.c_str(), r);
    // The count of equations leaves out merged reciprocal distances but includes fixed azimuths
    // and sides: r = 12 over 30 equations prints 0.40.
    out.Printf("%s平均多余观测值数:%.2f\n", b.c_str(),
               m_nEquation > 0 ? double(r) / m_nEquation : 0.0);
    if (GonUnit())
        out.Printf("%sPVV = %.2f\n", b.c_str(), m_dReportPVV * k * k);
    else
        out.Printf("%sPVV1 = %.2f   PVV2 = %.2f\n", b.c_str(), m_dReportPVV, m_dPVV);
}

void CPlaneFreeAdjust::WriteApproximateCoordinates() {
    WriteApproximateCoordinateBlock(*m_pReport, m_record);
}

namespace {

// A request file's data lines (commas as blanks, blank lines passed over)
// with their line numbers; false when it cannot be read.
bool ReadRequest(const std::string& path, std::vector<std::pair<int, std::string>>& lines) {
    vemo::CTextReader in;
    if (!in.Open(path)) return false;
    std::string line;
    while (in.ReadDataLine(line)) lines.emplace_back(in.LineNumber(), line);
    return true;
}

// What became of the answer to a request file.
enum class CAnswerOpening { Opened, Failed, NoRequest };

// Opens the answer to an existing request; Failed after the message when
// either file fails.
CAnswerOpening OpenAnswer(CPlaneFreeAdjust& adj, const char* request, const char* answer,
                          std::vector<std::pair<int, std::string>>& lines, vemo::CTextWriter& out) {
    const std::string base = adj.Files().Path("");
    // The request is found whatever the case of its name, while the answer keeps the extension as
    // the caller spells it.
    const std::string in = vemo::FindFileAnyCase(base + request);
    if (!vemo::FileExists(in)) return CAnswerOpening::NoRequest;
    // The whole request is read before the answer is opened, so an unreadable request does not
    // touch an answer already on disk.
    if (!ReadRequest(in, lines)) {
        adj.OpenFileError(in);
        return CAnswerOpening::Failed;
    }
    if (!out.Open(base + answer)) {
        adj.OpenFileError(out.Path());
        return CAnswerOpening::Failed;
    }
    return CAnswerOpening::Opened;
}

int Finish(CPlaneFreeAdjust& adj, vemo::CTextWriter& out) {
    // The outcome is taken from Close, after the last write. A 0 here passes through the caller to
    // FinishFiles and ends the run there.
    if (out.Close()) return 1;
    WriteFileError(out, [&] { adj.OpenFileError(out.Path()); });
    return 0;
}

}  // namespace

int CPlaneFreeAdjust::WriteRelativeEllipseFile() {
    std::vector<std::pair<int, std::string>> lines;
    vemo::CTextWriter out;
    const CAnswerOpening opened = OpenAnswer(*this, ".eli", ".elo", lines, out);
    // No request means nothing to do and returns 1, so the run goes on; only a failed opening,
    // already reported, returns 0.
    if (opened != CAnswerOpening::Opened) return opened == CAnswerOpening::NoRequest ? 1 : 0;
    out.Write(
        "     FROM       TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     E(cm)   "
        "F(cm)     T(dms) \n");
    out.Write("\n\n");
    for (const auto& [number, text] : lines) {
        const std::vector<std::string> names = BlankFields(text);
        // A line with fewer than two names is reported by its number in the request and skipped,
        // and the lines after it are still answered. Fields beyond the second are ignored.
        if (names.size() < 2) {
            vemo::ShowMessage(vemo::FormatText("相对椭圆输入数据:%d行出错!", number), kCaption,
                              vemo::MsgIcon::Warning);
            continue;
        }
        const int a = FindPlanePoint(m_record, names[0]), b = FindPlanePoint(m_record, names[1]);
        // An unknown name gives a negative index, and a point paired with itself has no side, so
        // neither may reach ComputeSidePrecision.
        if (a < 0 || b < 0 || a == b) {
            vemo::ShowMessage(
                vemo::FormatText("%s和%s间没有相对精度", names[0].c_str(), names[1].c_str()),
                kCaption, vemo::MsgIcon::Warning);
            continue;
        }
        double A, MA, S, MS, E, F, T;
        ComputeSidePrecision(a, b, A, MA, S, MS, E, F, T);
        // The factor 0.01 takes MS from centimetres to the metres of S: 500 m with 2 cm stands for
        // a ratio of 25000. Both angles are packed as degrees, minutes and seconds, as the heading
        // states.
        out.Printf("%8s %8s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n",
                   names[0].c_str(), names[1].c_str(), PackedDms(A), MA, S, MS,
                   RelativePrecision(S, MS, 0.01), E, F, PackedDms(T));
    }
    return Finish(*this, out);
}

int CPlaneFreeAdjust::WriteCofactorFile() {
    std::vector<std::pair<int, std::string>> lines;
    vemo::CTextWriter out;
    const CAnswerOpening opened = OpenAnswer(*this, ".QXI", ".QXO", lines, out);
    if (opened != CAnswerOpening::Opened) return opened == CAnswerOpening::NoRequest ? 1 : 0;
    std::vector<int> points;
    try {
        // Names from all lines run together into one list, whose order sets the rows and columns.
        // Unknown names are passed over without a message, and a name given twice appears twice.
        for (const auto& line : lines)
            for (const std::string& name : BlankFields(line.second))
                if (const int p = FindPlanePoint(m_record, name); p >= 0) points.push_back(p);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        // The answer is dropped because the list of points is incomplete.
        out.Discard();
        return 0;
    }
    // Each point gives two rows, X for c = 0 and Y for c = 1, at unknowns 2p and 2p + 1; that
    // numbering holds because a free network has no known points ahead of the unknown ones. The
    // full square is printed, both triangles.
    for (int p : points)
        for (int c = 0; c < 2; ++c) {
            out.Printf("%9s", m_record.m_strNames[p].c_str());
            for (size_t k = 0; k < points.size(); ++k) {
                out.Printf("%10.5f ", GetCofactor(2 * p + c, 2 * points[k]));
                out.Printf("%10.5f ", GetCofactor(2 * p + c, 2 * points[k] + 1));
                // A row breaks after four points, that is eight values, and continues under nine
                // blanks, the width of the name. The second test avoids an empty continuation:
                // four points give no break, five give one.
                if ((k + 1) % 4 == 0 && k + 1 < points.size()) out.Printf("\n%9s", "");
            }
            out.Write("\n");
        }
    return Finish(*this, out);
}

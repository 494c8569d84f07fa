// Answers the request file "<net>.IFI" in "<net>.IFO": relative precision of
// point pairs, the cofactor block of listed points, and the constant terms of
// every error equation at the adjusted coordinates.
#include "vemowin/adjust/plane/InformationRequest.h"

#include <cmath>
#include <new>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneFileInput.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"

using planereport::Line;
using planereport::PackedDms;

namespace {

// Names of the request are compared without regard to case.
int FindPoint(const CPlaneRecord& record, const std::string& name) {
    return FindPlanePoint(record, vemo::ToUpperAscii(name));
}

// The constant term of one error equation: direction and azimuth in radians,
// distance in metres.
struct CConstantTerm {
    int from = 0, to = 0;
    // 'L' is a direction, 'A' an azimuth and 'S' a distance; the writer picks the printed unit by
    // it.
    char type = 'L';
    double value = 0.0;
};

// The numbers that answer one section of the request, all computed before
// the answer file is written.
struct CInformationAnswer {
    CInformationSection::Kind kind = CInformationSection::kConstantTerms;
    std::vector<CSideRow> sides;       // r_precision, under the listings' σ0
    std::vector<int> points;           // qxx_matrix: the points found, in order
    std::vector<double> cofactors;     // and their 2k × 2k block, row by row
    std::vector<CConstantTerm> terms;  // l_constant
};

// The sides under the listings' σ0 (arc seconds).
std::vector<CSideRow> RelativePrecision(CPlaneAdjust& adj, float s0,
                                        const CInformationSection& section) {
    std::vector<CSideRow> rows;
    for (const auto& [fromName, toName] : section.pairs) {
        CSideRow r;
        r.from = FindPoint(adj.Record(), fromName), r.to = FindPoint(adj.Record(), toName);
        // A pair with a name that is not found yields no row, so there can be fewer rows than
        // pairs.
        if (r.from < 0 || r.to < 0) continue;
        // A point paired with itself (or with a point at the same place) has
        // no side to describe.
        adj.CalculateDistanceAzimuth(r.from, r.to, r.s, r.a);
        if (!(r.s > 0)) continue;
        adj.ComputeSidePrecisionUnder(s0, r.from, r.to, r.a, r.ma, r.s, r.ms, r.e, r.f, r.t);
        r.n = planereport::RelativePrecision(r.s, r.ms, 0.01);
        rows.push_back(r);
    }
    return rows;
}

// Gathers the found points first, then reads the cofactor of every coordinate pair among them. A
// name listed twice is kept twice, so its rows and columns repeat.
void CofactorBlock(CPlaneAdjust& adj, const CInformationSection& section,
                   CInformationAnswer& answer) {
    const CPlaneRecord& record = adj.Record();
    for (const std::string& name : section.names)
        if (int p = FindPoint(record, name); p >= 0) answer.points.push_back(p);
    // X and Y of a row point each run over X and Y of all column points. For points P and Q this
    // gives 4 rows of 4 values, the first being PX-PX, PX-PY, PX-QX, PX-QY; WriteCofactors reads
    // them back in this order.
    for (int row : answer.points)
        for (int c = 0; c < 2; ++c)
            for (int column : answer.points)
                for (int d = 0; d < 2; ++d)
                    answer.cofactors.push_back(adj.GetCofactor(UnknownIndex(record, row, c),
                                                               UnknownIndex(record, column, d)));
}

// Every error equation at the adjusted coordinates, station by station.
std::vector<CConstantTerm> ConstantTerms(CPlaneAdjust& adj) {
    const CPlaneRecord& record = adj.Record();
    std::vector<CConstantTerm> terms;
    for (int i = 0; i < record.m_nPoint; ++i) {
        if (!record.IsStation(i)) continue;
        // The station's first direction serves as the reference for all its directions, so both
        // values start afresh at each station.
        int first = -1;
        double firstA = 0.0;
        for (int j = record.m_nFirstObs[i]; j <= record.m_nLastObs[i]; ++j) {
            const char type = record.m_cObsType[j];
            const int to = record.m_nTarget[j];
            // A distance without a positive value gives no term; it is passed over before any
            // geometry is computed.
            if (type == 'S' && !(record.m_dObs[j] > 0)) continue;
            double s, a;
            adj.CalculateDistanceAzimuth(i, to, s, a);
            const double value = record.m_dObs[j];
            if (type == 'L') {
                if (first < 0) first = j, firstA = a;
                // Dividing by kRho brings the constant to the radians CConstantTerm holds.
                terms.push_back(
                    {i, to, 'L', adj.DirectionConstant(j, first, a, firstA) / CPlaneAdjust::kRho});
            } else if (!adj.IsFixedObservation(j)) {
                // A fixed azimuth or distance gets no term, while directions are not tested for
                // this. Two azimuths on either side of north differ by nearly a full circle, for
                // example 0.001 against 6.282, hence the wrap.
                if (type == 'A')
                    terms.push_back({i, to, 'A', CPlaneAdjust::WrapAngle(a - value)});
                else if (type == 'S')
                    terms.push_back({i, to, 'S', s - value});
            }
        }
    }
    return terms;
}

// Computes one answer per section, in request order, so the file repeats a section as often as it
// was asked.
std::vector<CInformationAnswer> Answer(CPlaneAdjust& adj, const CPlaneSigma0& sigma,
                                       const std::vector<CInformationSection>& sections) {
    std::vector<CInformationAnswer> answers;
    for (const CInformationSection& section : sections) {
        // The reference is used only within this pass, because the next emplace_back may move the
        // elements.
        CInformationAnswer& answer = answers.emplace_back();
        answer.kind = section.kind;
        if (section.kind == CInformationSection::kRelativePrecision)
            answer.sides = RelativePrecision(adj, sigma.listing, section);
        else if (section.kind == CInformationSection::kCofactors)
            CofactorBlock(adj, section, answer);
        else
            answer.terms = ConstantTerms(adj);
    }
    return answers;
}

// Title and column heading are written even when no pair could be answered. Lengths are in metres,
// their errors and the ellipse axes in centimetres, and both angles are packed by PackedDms.
void WriteRelativePrecision(vemo::CTextWriter& out, const CPlaneRecord& record,
                            const std::vector<CSideRow>& sides) {
    auto Name = [&](int p) { return record.m_strNames[p].c_str(); };
    out.Write("\n\n\n                                         任意两点的相对精度\n\n");
    out.Write(Line(124));
    out.Write(
        "            FROM              TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     "
        "E(cm)   F(cm)     T(dms) \n");
    out.Write(Line(124));
    for (const CSideRow& r : sides)
        out.Printf("%15s %15s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n",
                   Name(r.from), Name(r.to), PackedDms(r.a), r.ma, r.s, r.ms, r.n, r.e, r.f,
                   PackedDms(r.t));
}

void WriteCofactors(vemo::CTextWriter& out, const CPlaneRecord& record,
                    const CInformationAnswer& answer) {
    out.Write("\n\n\n                                         给定点的协方差阵\n\n");
    out.Write(Line(124));
    const size_t k = answer.points.size();
    // One iterator walks the whole block, so the loops below must nest as in CofactorBlock and
    // take exactly 2k × 2k values; with 5 points that is 10 rows of 10.
    auto q = answer.cofactors.begin();
    for (int row : answer.points)
        for (int c = 0; c < 2; ++c) {
            const std::string label = record.m_strNames[row] + (c == 0 ? "[X]" : "[Y]");
            out.Printf("%-20s", label.c_str());
            for (size_t column = 0; column < k; ++column) {
                // Four points, that is 8 values, fill a line. With 5 points the fifth pair of each
                // row goes on a new line after 9 blanks.
                if (column > 0 && column % 4 == 0) out.Printf("\n%9s", "");
                for (int d = 0; d < 2; ++d) out.Printf("%10.5f ", *q++);
            }
            out.Write("\n");
        }
}

void WriteConstantTerms(vemo::CTextWriter& out, const CPlaneRecord& record,
                        const std::vector<CConstantTerm>& terms) {
    auto Name = [&](int p) { return record.m_strNames[p].c_str(); };
    out.Write("\n\n\n                                        误差方程式常数项\n\n");
    out.Write(Line(124));
    out.Write("           FROM              TO       TYPE       L0(DMS/M)\n");
    out.Write(Line(124));
    // Distances print in metres as they are; directions and azimuths are turned from radians by
    // RadianToDms.
    for (const CConstantTerm& t : terms)
        out.Printf("%15s %15s        %c %15.6lf\n", Name(t.from), Name(t.to), t.type,
                   t.type == 'S' ? t.value : RadianToDms(t.value));
}

}  // namespace

void CPlaneAdjust::OpenFileError(const std::string& path) {
    vemo::ShowMessage(vemo::FormatText("打开文件%s出错!", path.c_str()), kCaption,
                      vemo::MsgIcon::Warning);
}

int CPlaneAdjust::WriteInformationFile(const CPlaneSigma0& sigma) {
    const std::string base = m_files.Path("");
    const std::string ifi = vemo::FindFileAnyCase(base + ".IFI");
    // The request is optional: without it the method succeeds and creates no answer file.
    if (!vemo::FileExists(ifi)) return 1;
    std::vector<std::string> lines;
    int badLine = 0;
    // A nonzero badLine means a particular line was at fault, which decides between naming that
    // line and the general open error.
    if (!vemo::ReadTextLines(ifi, lines, vemo::kMaxDataLineBytes, &badLine)) {
        if (badLine)
            vemo::ShowMessage(vemo::FileLineErrorText(ifi, badLine), kCaption,
                              vemo::MsgIcon::Warning);
        else
            OpenFileError(ifi);
        return 0;
    }
    vemo::CTextWriter out;
    try {
        // Every number first; the answer file is only formatted from them.
        const std::vector<CInformationAnswer> answers =
            Answer(*this, sigma, ParseInformationRequest(lines));
        // Opened only now, so that running out of memory during the computation leaves the answer
        // file unopened.
        if (!out.Open(base + ".IFO")) {
            OpenFileError(out.Path());
            return 0;
        }
        for (const CInformationAnswer& answer : answers) {
            if (answer.kind == CInformationSection::kRelativePrecision)
                WriteRelativePrecision(out, m_record, answer.sides);
            else if (answer.kind == CInformationSection::kCofactors)
                WriteCofactors(out, m_record, answer);
            else
                WriteConstantTerms(out, m_record, answer.terms);
        }
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        // Drops what was written so far, so no half-filled answer remains.
        out.Discard();
        return 0;
    }
    // The writes above are not checked one by one; a failure comes out when the file is closed.
    if (out.Close()) return 1;
    ::WriteFileError(out, [&] { OpenFileError(out.Path()); });
    return 0;
}

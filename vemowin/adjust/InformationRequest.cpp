// Answers the request file "<net>.IFI" in "<net>.IFO": relative precision of
// point pairs, the cofactor block of listed points, and the constant terms of
// every error equation at the adjusted coordinates.
#include "vemowin/adjust/InformationRequest.h"

#include <cmath>
#include <new>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/PlaneAdjust.h"
#include "vemowin/adjust/PlaneFileInput.h"
#include "vemowin/adjust/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using planereport::Line;
using planereport::PackedDms;

namespace {

// Names of the request are compared without regard to case.
int FindPoint(const std::string& name) {
    return FindPlanePoint(vemo::ToUpperAscii(name));
}

// Writes one row per requested pair, in request order. A pair with an unknown name is left out
// without a message.
void RelativePrecisionSection(CPlaneAdjust& adj, vemo::CTextWriter& out,
                              const CInformationSection& section) {
    out.Write("\n\n\n                                         任意两点的相对精度\n\n");
    out.Write(Line(124));
    out.Write(
        "            FROM              TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     "
        "E(cm)   F(cm)     T(dms) \n");
    out.Write(Line(124));
    for (const auto& [fromName, toName] : section.pairs) {
        const int from = FindPoint(fromName), to = FindPoint(toName);
        if (from < 0 || to < 0) continue;
        double a, ma, s, ms, e, f, t;
        // A point paired with itself (or with a point at the same place) has
        // no side to describe.
        adj.CalculateDistanceAzimuth(from, to, s, a);
        // Written as a negation so that a NaN length is skipped too, which s <= 0 would let
        // through.
        if (!(s > 0)) continue;
        adj.ComputeSidePrecision(from, to, a, ma, s, ms, e, f, t);
        // S is in metres and MS in centimetres, so 0.01 is passed as the factor between them for
        // the S/MS column.
        out.Printf("%15s %15s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n",
                   readPlane.m_strNames[from].c_str(), readPlane.m_strNames[to].c_str(),
                   PackedDms(a), ma, s, ms, planereport::RelativePrecision(s, ms, 0.01), e, f,
                   PackedDms(t));
    }
}

// Writes a square matrix with two rows and two columns, X then Y, for each listed point: three
// known points give 6 rows of 6 values.
void CofactorSection(CPlaneAdjust& adj, vemo::CTextWriter& out,
                     const CInformationSection& section) {
    out.Write("\n\n\n                                         给定点的协方差阵\n\n");
    out.Write(Line(124));
    std::vector<int> points;
    // Unknown names drop out here, so rows and columns cover only the points found. The order is
    // that of the request, and a name listed twice keeps both places.
    for (const std::string& name : section.names)
        if (int p = FindPoint(name); p >= 0) points.push_back(p);
    for (int row : points)
        for (int c = 0; c < 2; ++c) {
            const std::string label = readPlane.m_strNames[row] + (c == 0 ? "[X]" : "[Y]");
            out.Printf("%-20s", label.c_str());
            for (size_t k = 0; k < points.size(); ++k) {
                // Breaks the row after four points, that is eight values: with five points, k = 4
                // starts a second line holding the last two.
                if (k > 0 && k % 4 == 0) out.Printf("\n%9s", "");
                for (int d = 0; d < 2; ++d)
                    out.Printf("%10.5f ",
                               adj.GetCofactor(UnknownIndex(row, c), UnknownIndex(points[k], d)));
            }
            out.Write("\n");
        }
}

// Goes through the observations station by station. Azimuths and distances give computed minus
// observed value, so a computed 100.012 m against a measured 100.000 m prints 0.012; directions
// are taken relative to the first direction of their station.
void ConstantTermSection(CPlaneAdjust& adj, vemo::CTextWriter& out) {
    out.Write("\n\n\n                                        误差方程式常数项\n\n");
    out.Write(Line(124));
    out.Write("           FROM              TO       TYPE       L0(DMS/M)\n");
    out.Write(Line(124));
    for (int i = 0; i < readPlane.m_nPoint; ++i) {
        if (!readPlane.IsStation(i)) continue;
        // Reset for each station, since directions refer to the first one of their own station; -1
        // means none has been met yet.
        int first = -1;
        double firstA = 0.0;
        for (int j = readPlane.m_nFirstObs[i]; j <= readPlane.m_nLastObs[i]; ++j) {
            const char type = readPlane.m_cObsType[j];
            const int to = readPlane.m_nTarget[j];
            // A distance that is zero, negative or NaN counts as not measured and gets no line.
            if (type == 'S' && !(readPlane.m_dObs[j] > 0)) continue;
            double s, a;
            adj.CalculateDistanceAzimuth(i, to, s, a);
            const char* names[2] = {readPlane.m_strNames[i].c_str(),
                                    readPlane.m_strNames[to].c_str()};
            const double value = readPlane.m_dObs[j];
            if (type == 'L') {
                // The first direction becomes its own reference; its index and computed azimuth
                // serve the later directions of this station.
                if (first < 0) first = j, firstA = a;
                // Dividing by kRho brings the constant to radians, which RadianToDms expects.
                // Directions are printed without the fixed-observation test that azimuths and
                // distances go through.
                const double l = adj.DirectionConstant(j, first, a, firstA) / CPlaneAdjust::kRho;
                out.Printf("%15s %15s        L %15.6lf\n", names[0], names[1], RadianToDms(l));
            } else if (!adj.IsFixedObservation(j)) {
                // Two azimuths on either side of north differ by nearly a full turn, hence the
                // wrapping before the conversion.
                if (type == 'A')
                    out.Printf("%15s %15s        A %15.6lf\n", names[0], names[1],
                               RadianToDms(CPlaneAdjust::WrapAngle(a - value)));
                else if (type == 'S')
                    out.Printf("%15s %15s        S %15.6lf\n", names[0], names[1], s - value);
            }
        }
    }
}

}  // namespace

// Inside the class this hides the library function of the same name, so the unqualified calls
// below end up here and show kCaption.
void CPlaneAdjust::OpenFileError(const std::string& path) {
    vemo::ShowMessage(vemo::FormatText("打开文件%s出错!", path.c_str()), kCaption,
                      vemo::MsgIcon::Warning);
}

// Returns 1 when the answers were written and also when there is no request file, since a request
// is optional; 0 follows a message to the user. The sections are answered in the order the parser
// returns them.
int CPlaneAdjust::WriteInformationFile() {
    const std::string base = strDataPath + strNetName;
    const std::string ifi = vemo::FindFileAnyCase(base + ".IFI");
    if (!vemo::FileExists(ifi)) return 1;
    std::vector<std::string> lines;
    if (!vemo::ReadTextLines(ifi, lines)) {
        OpenFileError(ifi);
        return 0;
    }
    vemo::CTextWriter out;
    if (!out.Open(base + ".IFO")) {
        OpenFileError(out.Path());
        return 0;
    }
    try {
        for (const CInformationSection& section : ParseInformationRequest(lines)) {
            // Any kind other than the two tested is answered with the constant terms.
            if (section.kind == CInformationSection::kRelativePrecision)
                RelativePrecisionSection(*this, out, section);
            else if (section.kind == CInformationSection::kCofactors)
                CofactorSection(*this, out, section);
            else
                ConstantTermSection(*this, out);
        }
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        // Drops the partly written answer, so that running out of memory midway does not leave an
        // incomplete file as the result.
        out.Discard();
        return 0;
    }
    // Success is known only once Close has returned true, so a failure at this late point still
    // reaches the user.
    if (out.Close()) return 1;
    OpenFileError(out.Path());
    return 0;
}

// From the user's tunnel guide "<net>.gti" to the intermediate file
// "<net>.gtt": for each tunnel the adjusted coordinates of its four control
// points, the break-through point, the listings' σ0 and the 8 × 8 cofactor block.
#include <cmath>
#include <string>
#include <vector>

#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/Breakthrough.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneFileInput.h"

namespace {

struct TunnelGuide {
    std::string name[5];    // entrance, its orientation, exit, its orientation, break-through
    double x5 = 0, y5 = 0;  // break-through point, metres
    double direction = 0;   // packed D.MMSS
};

void Warn(const std::string& text) {
    vemo::ShowMessage(text, kBreakthroughCaption, vemo::MsgIcon::Warning);
}

// Eight fields of a data line (its commas already blanks); the last three
// numbers, each within its plausible range.
bool ParseGuide(const std::string& line, TunnelGuide& g) {
    const std::vector<std::string> f = BlankFields(line);
    if (f.size() < 8) return false;
    for (int k = 0; k < 5; ++k) g.name[k] = f[k];
    return vemo::ParseFiniteNumber(f[5], g.x5) && vemo::ParseFiniteNumber(f[6], g.y5) &&
           vemo::ParseFiniteNumber(f[7], g.direction) && std::fabs(g.x5) <= kMaxGuideCoordinate &&
           std::fabs(g.y5) <= kMaxGuideCoordinate && std::fabs(g.direction) <= kMaxGuideDirection;
}

double Distance(const CPlaneRecord& record, int a, int b) {
    return std::hypot(record.m_dX[b] - record.m_dX[a], record.m_dY[b] - record.m_dY[a]);
}

// The four control points of a guide line, or false after telling the user
// which one is missing or which guide side has no length.
bool ControlPoints(const CPlaneRecord& record, const TunnelGuide& g, const std::string& path,
                   int line, int p[4]) {
    for (int k = 0; k < 4; ++k) {
        p[k] = FindPlanePoint(record, g.name[k]);
        if (p[k] < 0) {
            Warn(vemo::FormatText("点%s不存在!", g.name[k].c_str()));
            return false;
        }
    }
    for (int k : {0, 2})
        if (!(Distance(record, p[k], p[k + 1]) >= kMinGuideSide)) {
            Warn(vemo::FormatText("贯通误差引导文件%s第%d行:点%s与定向点%s重合,该隧道不能计算!",
                                  path.c_str(), line, g.name[k].c_str(), g.name[k + 1].c_str()));
            return false;
        }
    return true;
}

void WriteBlock(vemo::CTextWriter& out, CPlaneAdjust& adj, float s0, const TunnelGuide& g,
                const int p[4]) {
    const CPlaneRecord& record = adj.Record();
    out.Printf("%f %.7lf\n", double(s0), g.direction);
    for (int k = 0; k < 4; ++k)
        out.Printf("%s %.4lf %.4lf\n", record.m_strNames[p[k]].c_str(), record.m_dX[p[k]],
                   record.m_dY[p[k]]);
    out.Printf("%s %.4lf %.4lf\n", g.name[4].c_str(), g.x5, g.y5);
    for (int row = 0; row < 8; ++row) {
        const int r = UnknownIndex(record, p[row / 2], row % 2);
        for (int k = 0; k < 4; ++k)
            out.Printf(k == 3 ? "%.6f %.6f\n" : "%.6f %.6f ",
                       adj.GetCofactor(r, UnknownIndex(record, p[k], 0)),
                       adj.GetCofactor(r, UnknownIndex(record, p[k], 1)));
    }
}

}  // namespace

int MakeBreakthroughFile(CPlaneAdjust& adjust, const CNetworkFiles& files,
                         const CPlaneSigma0& sigma) {
    const std::string base = files.Path("");
    const std::string gti = vemo::FindFileAnyCase(base + ".gti");
    if (!vemo::FileExists(gti)) return 0;
    vemo::CTextReader in;
    if (!in.Open(gti)) {
        if (in.BadLine())
            Warn(vemo::FormatText("读贯通误差引导文件%d行出错", in.BadLine()));
        else
            OpenFileError(gti);
        return 0;
    }
    vemo::CTextWriter out;
    if (!out.Open(base + ".gtt")) {
        OpenFileError(out);
        return 0;
    }
    std::string line;
    while (in.ReadDataLine(line)) {
        TunnelGuide g;
        if (!ParseGuide(line, g)) {
            Warn(vemo::FormatText("读贯通误差引导文件%d行出错", in.LineNumber()));
            continue;
        }
        int p[4];
        if (ControlPoints(adjust.Record(), g, gti, in.LineNumber(), p))
            WriteBlock(out, adjust, sigma.listing, g, p);
    }
    if (!out.Close()) {
        WriteFileError(out);
        return 0;
    }
    return 1;
}

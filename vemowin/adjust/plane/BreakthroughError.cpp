// The break-through report: reads the blocks of "<net>.gtt", propagates each
// block's cofactors into the error ellipse of the break-through point and
// writes "<net>.gto".
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/Breakthrough.h"
#include "vemowin/adjust/plane/PlaneFileInput.h"
#include "vemowin/data/NetworkFiles.h"

namespace {

// The discrepancy (entrance-side point minus exit-side point) as a linear
// function of X1 Y1 ... X4 Y4: each side keeps its angle to the orientation
// line and its distance, so a point moves with its station and turns with the
// azimuth of its guide side.
void Derivatives(const CBreakthroughBlock& b, double s12sq, double s34sq, double kX[8],
                 double kY[8]) {
    const double a = (b.dY[1] - b.dY[0]) / s12sq, bb = (b.dX[1] - b.dX[0]) / s12sq;
    const double c = (b.dY[3] - b.dY[2]) / s34sq, d = (b.dX[3] - b.dX[2]) / s34sq;
    const double y51 = b.dY[4] - b.dY[0], y53 = b.dY[4] - b.dY[2];
    const double x51 = b.dX[4] - b.dX[0], x53 = b.dX[4] - b.dX[2];
    const double x[8] = {1 - a * y51,    bb * y51, a * y51,  -bb * y51,
                         -(1 - c * y53), -d * y53, -c * y53, d * y53};
    const double y[8] = {a * x51,  1 - bb * x51,   -a * x51, bb * x51,
                         -c * x53, -(1 - d * x53), c * x53,  -d * x53};
    for (int i = 0; i < 8; ++i) {
        kX[i] = x[i];
        kY[i] = y[i];
    }
}

double Form(const float q[64], const double u[8], const double v[8]) {
    double s = 0.0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) s += u[i] * q[i * 8 + j] * v[j];
    return s;
}

double SideSquared(const CBreakthroughBlock& b, int from, int to) {
    const double dx = b.dX[to] - b.dX[from], dy = b.dY[to] - b.dY[from];
    return dx * dx + dy * dy;
}

// Error of the ellipse (semi-axes e, f) in a direction theta from its major axis.
double ErrorAlong(double theta, double e, double f) {
    const double s = std::sin(theta), c = std::cos(theta);
    return std::sqrt(s * s * f * f + c * c * e * e);
}

}  // namespace

bool ComputeBreakthroughError(const CBreakthroughBlock& b, CBreakthroughError& r) {
    const double s12sq = SideSquared(b, 0, 1), s34sq = SideSquared(b, 2, 3);
    const double minSq = kMinGuideSide * kMinGuideSide;
    if (!(s12sq >= minSq) || !(s34sq >= minSq)) return false;
    double kX[8], kY[8];
    Derivatives(b, s12sq, s34sq, kX, kY);
    const double qXX = Form(b.fQ, kX, kX), qYY = Form(b.fQ, kY, kY), qXY = Form(b.fQ, kX, kY);

    double t = std::atan2(2 * qXY, qXX - qYY);
    if (t < 0) t += 2 * PI;
    r.dT = t / 2;
    const double m = (qXX + qYY) / 2;
    double k = std::sqrt(4 * qXY * qXY + (qXX - qYY) * (qXX - qYY)) / 2;
    if (k > m) k = m;
    // A damaged block can hold cofactors that are not positive: no NaN then.
    r.dE = std::sqrt(std::max(k + m, 0.0)) * b.dSigma0;
    r.dF = m - k >= 1e-10 ? std::sqrt(m - k) * b.dSigma0 : 0.0;

    double theta = DmsToRadian(b.dDirection) - r.dT;
    if (theta < 0) theta += PI;
    r.dMq = ErrorAlong(theta, r.dE, r.dF);
    r.dMl = ErrorAlong(theta + PI / 2, r.dE, r.dF);
    return true;
}

bool IsPlausibleBlock(const CBreakthroughBlock& b) {
    auto within = [](double v, double limit) { return std::fabs(v) <= limit; };  // false for NaN
    bool ok = within(b.dSigma0, kMaxGuideSigma0) && within(b.dDirection, kMaxGuideDirection);
    for (int k = 0; k < 5; ++k)
        ok = ok && within(b.dX[k], kMaxGuideCoordinate) && within(b.dY[k], kMaxGuideCoordinate);
    for (float q : b.fQ) ok = ok && std::isfinite(q);
    return ok;
}

bool IsFiniteResult(const CBreakthroughError& r) {
    return std::isfinite(r.dMq) && std::isfinite(r.dMl) && std::isfinite(r.dE) &&
           std::isfinite(r.dF) && std::isfinite(r.dT);
}

namespace {

const char* kGuideMissing = "没建立贯通误差引导文件\n请建立引导文件后重新平差\n然后再计算贯通误差";

void Warn(const std::string& text) {
    vemo::ShowMessage(text, kBreakthroughCaption, vemo::MsgIcon::Warning);
}

// The intermediate file as a stream of blank-separated tokens, each with the
// line it stands on, so a damaged block can be named by its line.
class CTokenStream {
public:
    explicit CTokenStream(const std::vector<std::string>& lines) {
        for (size_t n = 0; n < lines.size(); ++n)
            for (std::string& word : BlankFields(lines[n]))
                m_tokens.push_back({std::move(word), static_cast<int>(n) + 1});
    }
    bool AtEnd() const { return m_next >= m_tokens.size(); }
    // Line of the next token (or of the last one at the end).
    int Line() const {
        if (m_tokens.empty()) return 0;
        return m_tokens[m_next < m_tokens.size() ? m_next : m_tokens.size() - 1].line;
    }
    bool Text(std::string& s) {
        if (AtEnd()) return false;
        s = m_tokens[m_next++].text;
        return true;
    }
    bool Number(double& v) {
        if (AtEnd() || !vemo::ParseFiniteNumber(m_tokens[m_next].text, v)) return false;
        ++m_next;
        return true;
    }

private:
    struct Token {
        std::string text;
        int line;
    };
    std::vector<Token> m_tokens;
    size_t m_next = 0;
};

bool ReadBlock(CTokenStream& in, CBreakthroughBlock& b) {
    if (!in.Number(b.dSigma0) || !in.Number(b.dDirection)) return false;
    for (int k = 0; k < 5; ++k)
        if (!in.Text(b.strName[k]) || !in.Number(b.dX[k]) || !in.Number(b.dY[k])) return false;
    for (float& q : b.fQ) {
        double v;
        if (!in.Number(v)) return false;
        q = static_cast<float>(v);
    }
    return true;
}

void WriteHeading(vemo::CTextWriter& out) {
    out.Write(
        "===================================== 贯通误差影响值 "
        "=================================\n");
    out.Write(
        "Entrance   Dir_Entrance   Departure   Dir_Departure    Mq(CM)   Ml(CM)   E(CM)    "
        "F(CM)    T(D.M.S)\n\n");
}

void WriteBlock(vemo::CTextWriter& out, const CBreakthroughBlock& b, const CBreakthroughError& r) {
    out.Printf("%8s   %8s       %8s    %8s         %6.3f   %6.3f   %6.3f   %6.3f  %9.5f\n",
               b.strName[0].c_str(), b.strName[1].c_str(), b.strName[2].c_str(),
               b.strName[3].c_str(), r.dMq, r.dMl, r.dE, r.dF, RadianToDms(r.dT));
}

// Writes one report line per block; a damaged block ends the report there, a
// block whose guide side has no length is reported and skipped. False after
// the message when a block's values are out of range or its results are not
// finite: then no report is to be written at all.
bool WriteBlocks(CTokenStream& in, const std::string& path, vemo::CTextWriter& out) {
    while (!in.AtEnd()) {
        const int line = in.Line();
        CBreakthroughBlock b;
        if (!ReadBlock(in, b)) {
            Warn(vemo::FormatText("贯通误差中间文件%s第%d行格式错,其后的隧道不再计算!",
                                  path.c_str(), in.Line()));
            return true;
        }
        CBreakthroughError r;
        const bool plausible = IsPlausibleBlock(b);
        if (plausible && !ComputeBreakthroughError(b, r)) {
            Warn(vemo::FormatText("贯通误差中间文件%s第%d行:定向边长度为0,该隧道不能计算!",
                                  path.c_str(), line));
            continue;
        }
        if (!plausible || !IsFiniteResult(r)) {
            Warn(vemo::FormatText(
                "贯通误差中间文件%s第%d行:数值超出范围,贯通误差不能计算,没有写出结果文件!",
                path.c_str(), line));
            return false;
        }
        WriteBlock(out, b, r);
    }
    return true;
}

}  // namespace

std::optional<std::string> CalculateBreakthroughError(const CNetworkFiles& files) {
    const std::string base = files.Path("");
    const std::string gtt = base + ".gtt", gto = base + ".gto";
    if (!vemo::FileExists(gtt)) {
        Warn(kGuideMissing);
        return std::nullopt;
    }
    std::vector<std::string> lines;
    int badLine = 0;
    if (!vemo::ReadTextLines(gtt, lines, vemo::kMaxDataLineBytes, &badLine)) {
        if (badLine)
            Warn(vemo::FormatText("贯通误差中间文件%s第%d行格式错,没有写出结果文件!", gtt.c_str(),
                                  badLine));
        else
            OpenFileError(gtt);
        return std::nullopt;
    }
    vemo::CTextWriter out;
    if (!out.Open(gto)) {
        OpenFileError(out);
        return std::nullopt;
    }
    WriteHeading(out);
    CTokenStream in(lines);
    if (!WriteBlocks(in, gtt, out)) {
        out.Discard();
        return std::nullopt;
    }
    if (!out.Close()) {
        WriteFileError(out);
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::remove(gtt, ec);
    vemo::ShowMessage("贯通误差计算完毕", kBreakthroughCaption, vemo::MsgIcon::Information);
    return gto;
}

#include "vemowin/adjust/analysis/TraverseBlunder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
constexpr double kSecondsPerRadian = 180.0 / 3.14159265358979323846 * 3600.0;
// A length that was observed at neither end of its side.
constexpr double kNotObserved = -1.0;
// Reciprocal lengths further apart than this (metres) are reported.
constexpr double kReciprocalTolerance = 0.5;
// The coordinate misclosure passes up to this many centimetres.
constexpr double kGapLimitCm = 5.0;
// Printed figures are held to these magnitudes.
constexpr double kMaxPrintedMisclosure = 99999999.0;
constexpr double kMaxPrintedSeconds = 999999.0;

struct Station {
    std::string name;
    std::string back, forward;                       // targets of the first and second direction
    double backDirection = 0, forwardDirection = 0;  // radians
    double backLength = kNotObserved, forwardLength = kNotObserved;  // metres
    double angle = 0;  // β: forward minus backward direction, [0, 2π)
};

struct Point {
    double x = 0, y = 0;  // metres
};

void Tell(const std::string& text) {
    vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Information);
}

bool SameName(const std::string& a, const std::string& b) {
    return vemo::ToUpperAscii(a) == vemo::ToUpperAscii(b);
}

double Distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The azimuth after turning clockwise by the angle at a station.
double Turn(double azimuth, double angle) {
    double a = azimuth + angle;
    if (a > kTwoPi) a -= kTwoPi;
    if (std::fabs(a - kTwoPi) < 1e-7) a = 0.0;
    return a;
}

double Reverse(double azimuth) {
    return azimuth > 3.14159265358979323846 ? azimuth - 3.14159265358979323846
                                            : azimuth + 3.14159265358979323846;
}

// Wraps an angle in radians into (−π, π].
double Wrapped(double a) {
    a = std::remainder(a, kTwoPi);
    return a <= -kTwoPi / 2 ? a + kTwoPi : a;
}

// Every point with observations, with its first two directions and the
// distances to their targets; nothing when a station has fewer than two
// directions (after saying so).
std::optional<std::vector<Station>> CollectStations(const CPlaneRecord& r) {
    std::vector<Station> stations;
    for (int p = 0; p < r.m_nPoint; ++p) {
        if (!r.IsStation(p)) continue;
        Station s;
        s.name = r.m_strNames[p];
        int directions = 0;
        for (int k = r.m_nFirstObs[p]; k <= r.m_nLastObs[p]; ++k) {
            if (r.m_cObsType[k] != 'L') continue;
            if (directions == 0) {
                s.back = r.m_strTargets[k];
                s.backDirection = r.m_dObs[k];
            } else if (directions == 1) {
                s.forward = r.m_strTargets[k];
                s.forwardDirection = r.m_dObs[k];
            }
            ++directions;
        }
        if (directions < 2) {
            Tell(vemo::FormatText("测站:%s不是导线观测!", s.name.c_str()));
            return std::nullopt;
        }
        for (int k = r.m_nFirstObs[p]; k <= r.m_nLastObs[p]; ++k) {
            if (r.m_cObsType[k] != 'S') continue;
            if (r.m_strTargets[k] == s.back) s.backLength = r.m_dObs[k];
            if (r.m_strTargets[k] == s.forward) s.forwardLength = r.m_dObs[k];
        }
        double angle = s.forwardDirection - s.backDirection;
        s.angle = angle < 0 ? angle + kTwoPi : angle;
        stations.push_back(std::move(s));
    }
    return stations;
}

// Puts the stations into traverse order: each follows the station whose
// forward target it is. The stations must form one chain from the first to
// the last, each looking back at the one before it; otherwise the file is
// not one connecting traverse and the misclosures would mean nothing.
bool OrderStations(std::vector<Station>& st) {
    if (st.size() < 2) {
        Tell("观测文件中的导线测站少于两个，不是一条附合导线!");
        return false;
    }
    for (size_t p = 1; p < st.size(); ++p) {
        size_t q = p;
        while (q < st.size() && !SameName(st[q].name, st[p - 1].forward)) ++q;
        if (q == st.size()) {
            Tell(vemo::FormatText(
                "测站 %s 的前视点 %s 不是导线的下一个测站，\n观测文件不是一条附合导线!",
                st[p - 1].name.c_str(), st[p - 1].forward.c_str()));
            return false;
        }
        std::swap(st[p], st[q]);
        if (!SameName(st[p].back, st[p - 1].name)) {
            Tell(vemo::FormatText(
                "测站 %s 的第一个方向不是指向导线的前一测站 %s，\n观测文件不是一条附合导线!",
                st[p].name.c_str(), st[p - 1].name.c_str()));
            return false;
        }
    }
    return true;
}

// Fills each side's length from both ends: reciprocal lengths give their
// mean (a large difference is reported), a length from one end serves both.
void MergeSideLengths(std::vector<Station>& st) {
    for (size_t k = 0; k + 1 < st.size(); ++k) {
        double& forward = st[k].forwardLength;
        double& back = st[k + 1].backLength;
        if (forward > 0 && back > 0) {
            if (std::fabs(forward - back) > kReciprocalTolerance)
                Tell(vemo::FormatText("测站 %s 至 %s 的边长往返观测值相差较大,\n较差为%.3f米",
                                      st[k].name.c_str(), st[k + 1].name.c_str(),
                                      std::fabs(forward - back)));
            forward = back = (forward + back) / 2;
        } else if (forward > 0) {
            back = forward;
        } else if (back > 0) {
            forward = back;
        }
    }
}

// The known point of that name; nothing, after naming it, when it has no
// coordinates in the file.
std::optional<Point> KnownPoint(const CPlaneRecord& r, const std::string& name, const char* role) {
    for (size_t i = 0; i < r.m_strKnownNames.size(); ++i)
        if (SameName(r.m_strKnownNames[i], name)) return Point{r.m_dKnownX[i], r.m_dKnownY[i]};
    Tell(vemo::FormatText("附合导线的%s %s 不是已知点，观测文件中没有它的坐标!", role,
                          name.c_str()));
    return std::nullopt;
}

// The traverse computed from start with the starting azimuth, turning by the
// angles and stepping the lengths in order: start and every computed point.
std::vector<Point> RunTraverse(Point start, double azimuth, const std::vector<double>& angles,
                               const std::vector<double>& lengths) {
    std::vector<Point> points{start};
    for (size_t j = 0; j < lengths.size(); ++j) {
        azimuth = Turn(azimuth, angles[j]);
        const Point& last = points.back();
        points.push_back(
            {last.x + std::cos(azimuth) * lengths[j], last.y + std::sin(azimuth) * lengths[j]});
        azimuth = Reverse(azimuth);
    }
    return points;
}

struct Closure {
    double angleSeconds = 0;       // f_β in arc seconds, (−648000, 648000]
    double fx = 0, fy = 0, f = 0;  // metres, known minus computed C
    double closingAzimuth = 0;     // of computed minus known C, radians
    double length = 0;             // ΣD, metres
    size_t bestStation = 0;        // where the two computations meet best (0-based)
    double largestGap = 0;         // metres
};

Closure ComputeClosure(const std::vector<Station>& st, Point a, Point b, Point c, Point d) {
    const size_t R = st.size(), n = R - 1;
    Closure out;
    const double startAzimuth = Azimuth(a.x - b.x, a.y - b.y);
    const double endAzimuth = Azimuth(d.x - c.x, d.y - c.y);
    double azimuth = startAzimuth;
    for (size_t k = 0; k < R; ++k) {
        azimuth = Turn(azimuth, st[k].angle);
        if (k + 1 < R) azimuth = Reverse(azimuth);
    }
    out.angleSeconds = Wrapped(endAzimuth - azimuth) * kSecondsPerRadian;

    std::vector<double> angles, lengths, backAngles, backLengths;
    for (size_t k = 0; k < R; ++k) angles.push_back(st[k].angle);
    for (size_t k = 0; k < n; ++k) lengths.push_back(st[k].forwardLength);
    for (size_t k = 0; k < R; ++k) backAngles.push_back(kTwoPi - st[R - 1 - k].angle);
    for (size_t k = 0; k < n; ++k) backLengths.push_back(lengths[n - 1 - k]);
    for (double l : lengths) out.length += l;

    const std::vector<Point> forward = RunTraverse(b, startAzimuth, angles, lengths);
    const std::vector<Point> backward = RunTraverse(c, endAzimuth, backAngles, backLengths);
    out.fx = c.x - forward[n].x;
    out.fy = c.y - forward[n].y;
    out.f = std::hypot(out.fx, out.fy);
    out.closingAzimuth = Azimuth(forward[n].x - c.x, forward[n].y - c.y);

    // Station k computed forward and backward: the two agree best at the
    // station whose angle holds the blunder.
    std::vector<double> gaps(R);
    gaps[0] = Distance(backward[n], b);
    gaps[R - 1] = out.f;
    for (size_t k = 1; k + 1 < R; ++k) gaps[k] = Distance(forward[k], backward[n - k]);
    for (size_t k = 0; k < R; ++k) {
        if (gaps[k] < gaps[out.bestStation]) out.bestStation = k;
        out.largestGap = std::max(out.largestGap, gaps[k]);
    }
    return out;
}

std::string Summary(const Closure& c, size_t sides) {
    double ratio = c.f > 0 ? c.length / c.f : kMaxPrintedMisclosure;
    ratio = std::min(ratio, kMaxPrintedMisclosure);
    const int relative = static_cast<int>(std::trunc(std::trunc(ratio) / 100.0) * 100.0);
    return vemo::FormatText(
        "方位角闭合差 =%.1f秒\n坐标闭合差DX =%.3f米\n坐标闭合差DY =%.3f米\n相对精度 1/%d\n导线总长 "
        "= "
        "%.3f公里\n平均边长 = %.3f米",
        std::min(c.angleSeconds, kMaxPrintedSeconds), std::min(c.fx, kMaxPrintedMisclosure),
        std::min(c.fy, kMaxPrintedMisclosure), relative, c.length * 0.001,
        c.length / static_cast<double>(sides));
}

// The side (1-based: from station t − 1 to station t) whose azimuth, either
// way, lies closest to the closing error's.
size_t SideAlongClosingError(const std::vector<Station>& st, double startAzimuth,
                             double closingAzimuth) {
    size_t side = 1;
    double best = 99999999.0;
    double azimuth = startAzimuth;
    auto consider = [&](double sideAzimuth, size_t k) {
        const double apart = std::fabs(Wrapped(closingAzimuth - sideAzimuth));
        if (apart < best) {
            best = apart;
            side = k;
        }
    };
    for (size_t k = 1; k < st.size(); ++k) {
        azimuth = Turn(azimuth, st[k - 1].angle);
        consider(azimuth, k);
        azimuth = Reverse(azimuth);  // the side seen from its far end, and the next start
        consider(azimuth, k);
    }
    return side;
}

std::string SideDiagnosis(const std::vector<Station>& st, size_t t, double f) {
    const Station& from = st[t - 1];
    const Station& to = st[t];
    const bool forward = from.forwardLength != kNotObserved;
    const bool back = to.backLength != kNotObserved;
    if (!forward && back)
        return vemo::FormatText(
            "\n\n边长闭合差超限\n\n测站 %s 至 %s 的边长(或与之平行的边)观测值可能含有粗差，粗差为%."
            "3f米\n\n须重测测站 %s 的方向和边长",
            to.name.c_str(), to.back.c_str(), f, to.name.c_str());
    if (forward && back)
        return vemo::FormatText(
            "\n\n边长闭合差超限\n\n测站 %s 至 %s 的往返边长(或与之平行的边)观测值可能都含有粗差，"
            "粗差为%.3f米\n\n须重测测站 %s 的方向和边长",
            from.name.c_str(), from.forward.c_str(), f, from.name.c_str());
    if (forward)
        return vemo::FormatText(
            "\n\n边长闭合差超限\n\n测站 %s 至 %s 的边长(或与之平行的边)观测值可能含有粗差，粗差为%."
            "3fm\n\n须重测测站 %s 的方向和边长",
            from.name.c_str(), from.forward.c_str(), f, from.name.c_str());
    return vemo::FormatText(
        "\n\n测站 %s 至 %s 的边长(或与之平行的边)没有观测\n\n须重测测站 %s 的方向和边长",
        from.name.c_str(), from.forward.c_str(), from.name.c_str());
}

std::string Diagnosis(const std::vector<Station>& st, const Closure& c, double startAzimuth) {
    const double limitSeconds = 10.0 * std::sqrt(static_cast<double>(st.size()));
    const bool gapsFail = c.largestGap * 100.0 > kGapLimitCm;
    if (std::fabs(c.angleSeconds) > limitSeconds) {
        const Station& s = st[c.bestStation];
        std::string text = "方位角闭合差超限";
        if (gapsFail) text += "\n\n边长闭合差超限";
        return text +
               vemo::FormatText(
                   "\n\n测站 %s 的角度观测值为 %.4f，粗差可能为 %.0f 秒\n\n须重测该站的方向和边长",
                   s.name.c_str(), RadianToDms(s.angle), std::fabs(c.angleSeconds));
    }
    if (!gapsFail) return "方位角闭合差合格\n\n边长闭合差合格\n\n该导线的观测值没有粗差!";
    const size_t t = SideAlongClosingError(st, startAzimuth, c.closingAzimuth);
    return "方位角闭合差合格" + SideDiagnosis(st, t, c.f);
}

}  // namespace

void LocateTraverseBlunder(const CPlaneRecord& record) {
    std::optional<std::vector<Station>> stations = CollectStations(record);
    if (!stations || !OrderStations(*stations)) return;
    std::vector<Station>& st = *stations;
    MergeSideLengths(st);
    const std::optional<Point> a = KnownPoint(record, st.front().back, "起始定向点(A)");
    const std::optional<Point> b =
        a ? KnownPoint(record, st.front().name, "起点(B)") : std::nullopt;
    const std::optional<Point> c = b ? KnownPoint(record, st.back().name, "终点(C)") : std::nullopt;
    const std::optional<Point> d =
        c ? KnownPoint(record, st.back().forward, "终止定向点(D)") : std::nullopt;
    if (!d) return;
    const Closure closure = ComputeClosure(st, *a, *b, *c, *d);
    Tell(Summary(closure, st.size() - 1));
    Tell(Diagnosis(st, closure, Azimuth(a->x - b->x, a->y - b->y)));
}

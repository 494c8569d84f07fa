/*
 * Computes the angular and coordinate misclosures of traverses and loops in a plane network and
 * writes them to a report. CalculatePlaneClosure reads the routes, picks the calculation by route
 * kind, and hands the filled result to the writer for that kind. Angles and distances come from
 * GetAngle and GetDistance by point number, a negative value meaning there is none. A calculation
 * returns false when a needed angle or orientation is lacking, but true with haveCoord unset when
 * just the coordinate part cannot be formed.
 */
#include "vemowin/tools/closure/PlaneClosure.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/closure/ClosureReport.h"
#include "vemowin/tools/closure/RouteFileReader.h"

namespace {

const double kRho = 180.0 * 3600.0 / PI;  // arc seconds per radian
constexpr const char* kSeparator = "===============================================\n\n\n\n";

double Reverse(double a) {
    return a >= PI ? a - PI : a + PI;
}

// Takes off one turn at most, which is enough for the sum of two values below 2π.
double Below2Pi(double a) {
    return a > 2.0 * PI ? a - 2.0 * PI : a;
}

// An angle brought into (-π, π].
double Signed(double a) {
    a = std::remainder(a, 2.0 * PI);
    return a <= -PI ? a + 2.0 * PI : a;
}

double AzimuthBetween(const CRead& r, int from, int to) {
    return Azimuth(r.m_dKnownX[to] - r.m_dKnownX[from], r.m_dKnownY[to] - r.m_dKnownY[from]);
}

// The azimuth observed at station towards target, radians.
bool ObservedAzimuth(const CRead& r, int station, int target, double& a) {
    if (!r.IsStation(station)) return false;
    for (int k = r.m_nFirstObs[station]; k <= r.m_nLastObs[station]; ++k)
        if (r.m_cObsType[k] == 'A' && r.m_nTarget[k] == target) {
            a = r.m_dObs[k];
            return true;
        }
    return false;
}

// The azimuth from `from` towards `to` of the side at a route's end, taken
// from an azimuth observed at either end; false when there is none.
bool EndAzimuth(const CRead& r, int from, int to, double& a) {
    // An azimuth observed at `to` looks back along the side, so it is reversed; it is preferred to
    // one observed at `from`.
    if (ObservedAzimuth(r, to, from, a)) {
        a = Reverse(a);
        return true;
    }
    return ObservedAzimuth(r, from, to, a);
}

void SetRelative(PlaneRouteClosure& c, double f) {
    // Below 0.1 mm the ratio is replaced by 0, which also avoids dividing by zero; 1000 m with
    // 0.03 m gives 33333.
    c.relative = f < 0.0001 ? 0 : static_cast<long>(std::floor(c.length / f));
    c.haveCoord = true;
}

// The walk of a traverse with one end unoriented, from route index s to e,
// starting with azimuth a; false when an angle is missing. Leaves the sums
// in sx, sy and the length in c.
enum class Walk { Done, NoDistance, NoAngle };
Walk WalkSides(const std::vector<int>& p, size_t s, size_t e, double a, double& sx, double& sy,
               PlaneRouteClosure& c) {
    sx = sy = c.length = 0.0;
    for (size_t j = s; j < e; ++j) {
        double d = GetDistance(p[j], p[j + 1]);
        if (d < 0) return Walk::NoDistance;
        c.length += d;
        sx += d * std::cos(a);
        sy += d * std::sin(a);
        // The last side needs no further angle, and p[j + 2] may lie past the end of the route.
        if (j + 1 == e) break;
        double beta = GetAngle(p[j], p[j + 1], p[j + 2]);
        if (beta < 0) return Walk::NoAngle;
        // With a at 30 degrees and an angle of 170, the next azimuth is 210 + 170 - 360 = 20.
        a = Below2Pi(Reverse(a) + beta);
    }
    return Walk::Done;
}

}  // namespace

bool CPlaneClosure::CalculateTraverseClosure(const CRead& r, const std::vector<int>& p,
                                             PlaneRouteClosure& c) {
    c = PlaneRouteClosure{};
    size_t n = p.size();
    if (n < 3) return false;
    auto known = [&](size_t i) { return p[i] < r.m_nKnown; };
    double s = 0.0, e = 0.0;
    bool startKnown = known(0) && known(1), endKnown = known(n - 2) && known(n - 1);
    bool startOpen = false, endOpen = false;
    // s points backward, from the second point to the first, while e points forward along the last
    // side. An end without an azimuth may stay open if its outermost point is known.
    if (!startKnown && !EndAzimuth(r, p[1], p[0], s)) {
        if (!known(0)) return false;
        startOpen = true;
    }
    if (!endKnown && !EndAzimuth(r, p[n - 2], p[n - 1], e)) {
        if (!known(n - 1)) return false;
        endOpen = true;
    }
    if (startOpen || endOpen) {
        c.noAngle = true;
        // An open end is walked from its outermost point; an oriented end uses that point for
        // direction, so the walk begins or stops one point further in.
        size_t from = startOpen ? 0 : 1, to = endOpen ? n - 1 : n - 2;
        if (!known(from) || !known(to) || from >= to) return true;
        double sx = 0, sy = 0;
        Walk w = WalkSides(p, from, to, 0.0, sx, sy, c);
        if (w == Walk::NoAngle) return false;
        if (w == Walk::NoDistance) return true;
        // The first walk, at azimuth 0, gives the shape; turn rotates it onto the line between the
        // known points. A sum of (60, 80) against a known (0, 100.02) turns by 36.87 degrees, and
        // the second walk leaves (0, 0.02).
        double turn = AzimuthBetween(r, p[from], p[to]) - Azimuth(sx, sy);
        w = WalkSides(p, from, to, turn, sx, sy, c);
        if (w == Walk::NoAngle) return false;
        if (w == Walk::NoDistance) return true;
        c.closeX = (r.m_dKnownX[p[to]] - r.m_dKnownX[p[from]]) - sx;
        c.closeY = (r.m_dKnownY[p[to]] - r.m_dKnownY[p[from]]) - sy;
        SetRelative(c, std::hypot(c.closeX, c.closeY));
        return true;
    }
    if (startKnown) s = AzimuthBetween(r, p[1], p[0]);
    if (endKnown) e = AzimuthBetween(r, p[n - 2], p[n - 1]);
    std::vector<double> beta(n, 0.0);
    double w = s;
    for (size_t i = 1; i <= n - 2; ++i) {
        beta[i] = GetAngle(p[i - 1], p[i], p[i + 1]);
        if (beta[i] < 0) return false;
        w = Below2Pi(w + beta[i]);
        if (i < n - 2) w = Reverse(w);
    }
    // The carried azimuth was left forward at the last angle, to match e. The result is positive
    // when it falls short: 10 seconds too little gives 10.
    c.angleSeconds = Signed(e - w) * kRho;
    if (!known(1) || !known(n - 2)) return true;
    double v = c.angleSeconds / static_cast<double>(n - 2);  // seconds per angle
    double a = s, sx = 0, sy = 0;
    // Sides from p[1] to p[n - 2] are summed; the two outer sides serve for orientation alone.
    for (size_t i = 1; i + 2 < n; ++i) {
        double d = GetDistance(p[i], p[i + 1]);
        if (d < 0) return true;
        c.length += d;
        a = Below2Pi(a + beta[i] + v / kRho);
        sx += d * std::cos(a);
        sy += d * std::sin(a);
        a = Reverse(a);
    }
    c.closeX = r.m_dKnownX[p[n - 2]] - (r.m_dKnownX[p[1]] + sx);
    c.closeY = r.m_dKnownY[p[n - 2]] - (r.m_dKnownY[p[1]] + sy);
    SetRelative(c, std::hypot(c.closeX, c.closeY));
    return true;
}

bool CPlaneClosure::CalculateLoopClosure(const std::vector<int>& p, PlaneRouteClosure& c) {
    c = PlaneRouteClosure{};
    size_t n = p.size();
    if (n < 3) return false;
    std::vector<double> beta(n);
    for (size_t i = 0; i < n; ++i) {
        beta[i] = GetAngle(p[(i + n - 1) % n], p[i], p[(i + 1) % n]);
        if (beta[i] < 0) return false;
    }
    // The start azimuth is arbitrary and drops out of the difference. A triangle with angles
    // summing to 180 degrees and 6 seconds carries 45 degrees to 45 degrees and 6 seconds, giving
    // -6. The reversals after the first and last angles are left out, as together they make a full
    // turn.
    double w = PI / 4 + beta[0];
    for (size_t i = 1; i + 1 < n; ++i) w = Reverse(Below2Pi(w + beta[i]));
    w = Below2Pi(w + beta[n - 1]);
    c.angleSeconds = Signed(PI / 4 - w) * kRho;
    double d = GetDistance(p[0], p[1]);
    if (d < 0) return true;
    c.length = d;
    // The first side is laid along the x axis, so no known point is needed; back is the azimuth
    // from p[1] to p[0].
    double sx = d, sy = 0, back = PI;
    for (size_t i = 1; i < n; ++i) {
        d = GetDistance(p[i], p[(i + 1) % n]);
        if (d < 0) return true;
        c.length += d;
        double a = Below2Pi(back + beta[i]);
        sx += d * std::cos(a);
        sy += d * std::sin(a);
        back = Reverse(a);
    }
    // The axes are arbitrary, so just the size of the gap has meaning; it goes into closeX, and
    // closeY stays 0.
    c.closeX = std::hypot(sx, sy);
    SetRelative(c, c.closeX);
    return true;
}

const char* PlaneLoopGrade(double w, double t) {
    // With t at 60 the bounds are 10, 20, 30 and 60. A value on a bound falls into the worse
    // grade, so 60 itself is over the limit.
    double a = std::fabs(w);
    if (a < t / 6) return "非常好!!!";
    if (a < t / 3) return "很好!!!";
    if (a < t / 2) return "好!!";
    if (a < t) return "通过!!";
    return "超限!!!";
}

CPlaneClosure::CPlaneClosure(const CRead& record, const CNetworkFiles& files)
    : m_record(record), m_strRouteFile(files.Path(".cli")), m_strReportFile(files.Path(".clo")) {}

namespace {

void WriteLengthLines(vemo::CTextWriter& out, const PlaneRouteClosure& c) {
    out.Printf("总长度:        %-13.4lf(KM)\n", c.length * 0.001);
    WriteRelativePrecision(out, c.relative);
}

void WriteTraverse(vemo::CTextWriter& out, const CRead& r, const ClosureRoute& route,
                   const PlaneRouteClosure& c) {
    out.Printf("导线线路号:%d\n", route.number);
    out.Write("线路点名:  ");
    WriteRouteNames(out, r.m_strNames, route.points);
    if (c.noAngle)
        out.Write("\n角度闭合差:     无\n");
    else
        out.Printf("\n角度闭合差:     %-13.1lf(Sec)\n", c.angleSeconds);
    if (c.haveCoord) {
        out.Printf("X坐标闭合差:    %-13.4lf(M)\n", c.closeX);
        out.Printf("Y坐标闭合差:    %-13.4lf(M)\n", c.closeY);
        WriteLengthLines(out, c);
    } else {
        out.Write("\n");
    }
    out.Write(kSeparator);
}

void WriteLoop(vemo::CTextWriter& out, const CRead& r, const ClosureRoute& route,
               const PlaneRouteClosure& c, double limit) {
    out.Printf("闭合环号:%d\n", route.number);
    out.Write("线路点名:");
    WriteRouteNames(out, r.m_strNames, route.points);
    out.Printf("\n角度闭合差:     %-13.1lf(Sec)        %s \n", c.angleSeconds,
               PlaneLoopGrade(c.angleSeconds, limit));
    out.Printf("限差:           %-13.1lf(Sec)\n", limit);
    if (c.haveCoord) {
        out.Printf("边长闭合差:     %-13.4lf(M)\n", c.closeX);
        WriteLengthLines(out, c);
    } else {
        out.Write("\n");
    }
    out.Write(kSeparator);
}

}  // namespace

int CPlaneClosure::CalculatePlaneClosure() {
    const CRead& r = m_record;
    RouteFileReader routes(r.m_strNames, r.m_nPoint, "Title");
    if (!routes.Open(m_strRouteFile)) {
        OpenFileError(m_strRouteFile);
        return 0;
    }
    vemo::CTextWriter out;
    if (!out.Open(m_strReportFile)) {
        OpenFileError(out);
        return 0;
    }
    out.Write("                   平面闭合差计算结果\n\n");
    // Without a sigma the loop limit becomes 0, and PlaneLoopGrade then puts any loop over it.
    double m = r.m_fDirSigma.empty() ? 0.0 : r.m_fDirSigma[0];
    int counted = 0;
    ClosureRoute route;
    PlaneRouteClosure c;
    while (routes.Next(route)) {
        if (route.kind == 1) {
            if (!CalculateTraverseClosure(r, route.points, c)) {
                out.Write(kSeparator);
                continue;
            }
            ++counted;
            WriteTraverse(out, r, route, c);
            continue;
        }
        int n = static_cast<int>(route.points.size());
        if (n < 3) {
            vemo::ShowMessage(vemo::FormatText("第%d条线路点太少,计算失败!", route.number),
                              "闭合差计算");
            continue;
        }
        // Twice the expected error of the angle sum: an angle is the difference of two directions,
        // hence sqrt(2) * m, and n of them add as sqrt(n). With m = 1 and n = 4 the limit is 5.66
        // seconds.
        double limit = 2.0 * std::sqrt(2.0) * m * std::sqrt(static_cast<double>(n));
        if (!CalculateLoopClosure(route.points, c)) {
            out.Write(kSeparator);
            continue;
        }
        ++counted;
        WriteLoop(out, r, route, c, limit);
    }
    if (!out.Close()) {
        WriteFileError(out);
        return 0;
    }
    vemo::ShowMessage(vemo::FormatText("%d条线路推算完成!", counted), "平面闭合差 VEMO-PLORIN");
    return 1;
}

/*
 * Adds up levelled height differences along the routes of a route file and writes a report of
 * their misclosures. CalculateHeightClosure drives the work: it opens both files, indexes the
 * sections, then reads one route after another and passes it to the traverse or loop calculation.
 * Those look sections up in the two indexes, which must be built first, or no section is found.
 * Loops within tolerance also feed an accuracy estimate printed at the end.
 */
#include "vemowin/tools/closure/LevelClosure.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Edge.h"
#include "vemowin/tools/closure/ClosureReport.h"
#include "vemowin/tools/closure/RouteFileReader.h"

namespace {

constexpr const char* kCaption = "高差闭合差 VEMO98";

uint64_t DirectedKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

}  // namespace

double LevelLoopLimit(int grade, double lengthKm) {
    // At grade 2 a loop of 9 km has a limit of 4 * 3 = 12 mm; at length 0 the limit is 0, and no
    // misclosure lies below that.
    double k = grade == 1 ? 2.0 : grade == 2 ? 4.0 : grade == 3 ? 12.0 : 20.0;
    return k * std::sqrt(lengthKm);
}

bool LevelLoopWithinLimit(double misclosureMetres, double limitMm) {
    // The fraction is dropped before the strict test: against a limit of 12 mm, 11.9 mm counts as
    // 11 and passes, while 12.9 mm counts as 12 and fails.
    double wholeMm = std::fabs(std::trunc(misclosureMetres * 1000.0));
    return wholeMm < limitMm;
}

CLevelClosure::CLevelClosure(const CReadLevel& record, const CNetworkFiles& files)
    : m_record(record), m_strRouteFile(files.Path(".gci")), m_strReportFile(files.Path(".gco")) {}

void CLevelClosure::IndexSections() {
    const CReadLevel& r = m_record;
    m_firstSection.clear();
    m_lastSection.clear();
    for (int i = 0; i < r.m_nObs; ++i) {
        // emplace leaves an existing entry alone, so the first section in this direction stays;
        // the assignment below overwrites, so the last one of the pair wins.
        m_firstSection.emplace(DirectedKey(r.m_nFrom[i], r.m_nTo[i]), i);
        m_lastSection[SideKey(r.m_nFrom[i], r.m_nTo[i])] = i;
    }
}

bool CLevelClosure::GetHeightDifference(int from, int to, double& dh) const {
    const CReadLevel& r = m_record;
    auto forward = m_firstSection.find(DirectedKey(from, to));
    // A negative weight base marks a section to pass over. The opposite section is then tried with
    // its sign flipped: 1.250 m from B to A gives -1.250 m from A to B.
    if (forward != m_firstSection.end() && r.m_dWeightBase[forward->second] >= 0.0) {
        dh = r.m_dDiff[forward->second];
        return true;
    }
    auto back = m_firstSection.find(DirectedKey(to, from));
    if (back == m_firstSection.end() || r.m_dWeightBase[back->second] < 0.0) return false;
    dh = -r.m_dDiff[back->second];
    return true;
}

bool CLevelClosure::GetSectionLength(int a, int b, double& length) const {
    auto it = m_lastSection.find(SideKey(a, b));
    if (it == m_lastSection.end()) return false;
    length = m_record.m_fLength[it->second];
    return true;
}

void CLevelClosure::ReportNoDistance(int from, int to) const {
    vemo::ShowMessage(
        vemo::FormatText("测站%s至测站%s没有观测距离", m_record.m_strNames[from].c_str(),
                         m_record.m_strNames[to].c_str()),
        "Title");
}

bool CLevelClosure::CalculateTraverseClosure(const std::vector<int>& p, LevelRouteClosure& c) {
    const CReadLevel& r = m_record;
    c = LevelRouteClosure{};
    size_t n = p.size();
    if (n < 2) return false;
    double w = 0.0, dh = 0.0;
    for (size_t i = 1; i < n; ++i) {
        if (!GetHeightDifference(p[i - 1], p[i], dh)) return false;
        w += dh;
    }
    // Point numbers below m_nKnown have known heights. Starting at 100.000 m, differences of 1.502
    // and -0.498 against a known end of 101.000 m leave 0.004 m.
    if (p[0] < r.m_nKnown) w += r.m_dHeight[p[0]];
    if (p[n - 1] < r.m_nKnown) w -= r.m_dHeight[p[n - 1]];
    c.misclosure = w;
    for (size_t i = 0; i + 1 < n; ++i) {
        double length = 0.0;
        // The misclosure is already complete here, so a missing length still returns true, with
        // haveLength left false.
        if (!GetSectionLength(p[i], p[i + 1], length) || length < 0) {
            ReportNoDistance(p[i], p[i + 1]);
            return true;
        }
        c.length += length;
    }
    c.haveLength = true;
    return true;
}

bool CLevelClosure::CalculateLoopClosure(const std::vector<int>& p, LevelRouteClosure& c) {
    c = LevelRouteClosure{};
    size_t n = p.size();
    if (n < 3) return false;
    double w = 0.0, dh = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // The first step takes the closing section, from the last point to the first. A loop ends
        // where it began, so the sum itself is the misclosure.
        if (!GetHeightDifference(p[(i + n - 1) % n], p[i], dh)) return false;
        w += dh;
    }
    c.misclosure = w;
    for (size_t i = 0; i < n; ++i) {
        double length = 0.0;
        if (!GetSectionLength(p[i], p[(i + 1) % n], length) || length < 0) return true;
        c.length += length;
    }
    c.haveLength = true;
    return true;
}

int CLevelClosure::CalculateHeightClosure() {
    const CReadLevel& r = m_record;
    RouteFileReader routes(r.m_strNames, r.m_nPoint, "高程闭合差计算");
    // A route file that cannot be opened ends the run before the report is touched.
    if (!routes.Open(m_strRouteFile)) {
        OpenFileError(m_strRouteFile);
        return 0;
    }
    vemo::CTextWriter out;
    if (!out.Open(m_strReportFile)) {
        OpenFileError(out);
        return 0;
    }
    IndexSections();
    out.Write("                 高差闭合差计算结果\n\n");
    int counted = 0, polygons = 0;
    double accuracySum = 0.0;
    ClosureRoute route;
    LevelRouteClosure c;
    while (routes.Next(route)) {
        size_t n = route.points.size();
        if (n < (route.kind == 1 ? 2u : 3u)) {
            vemo::ShowMessage(vemo::FormatText("第%d条线路点太少,计算失败!", route.number),
                              kCaption);
            continue;
        }
        if (route.kind == 1) {
            if (!CalculateTraverseClosure(route.points, c)) continue;
            ++counted;
            out.Printf("线路号:%d\n", route.number);
            out.Write("线路点号:");
            WriteRouteNames(out, r.m_strNames, route.points);
            out.Printf("\n高差闭合差:       %-13.4lf(MM)\n", c.misclosure * 1000.0);
            out.Printf("总长度:                 %-13.4lf(KM)\n", c.length);
            out.Write("\n");
            continue;
        }
        if (!CalculateLoopClosure(route.points, c)) continue;
        ++counted;
        double limit = LevelLoopLimit(m_nGrade, c.length);
        bool within = LevelLoopWithinLimit(c.misclosure, limit);
        // The accuracy is taken from the loops within tolerance only, so the
        // sum and its divisor count the same loops.
        if (within && c.length > 0.0) {
            ++polygons;
            // Squared millimetres over kilometres: loops of 4 mm over 4 km and 6 mm over 9 km add
            // 4 each, giving sqrt(8 / 2) = 2 mm per root kilometre.
            accuracySum += (c.misclosure * 1000.0) * (c.misclosure * 1000.0) / c.length;
        } else if (c.length <= 0.0) {
            vemo::ShowMessage(vemo::FormatText("闭合环%d的总长度为0,不参与精度计算!", route.number),
                              kCaption);
        }
        if (within && c.length > 0.0)
            out.Printf("闭合环号:%d\n", route.number);
        else
            out.Printf("闭合环号:%d           !!!(Beyond Tolerance)\n", route.number);
        out.Write("线路点号:");
        WriteRouteNames(out, r.m_strNames, route.points);
        out.Printf("高差闭合差:\t\t%13.2lf(MM)\n", c.misclosure * 1000.0);
        out.Printf("总长度:\t\t\t%13.4lf(KM)\n", c.length);
        out.Write("\n");
    }
    if (polygons > 0) {
        out.Write("                 由闭合差计算的观测值精度\n");
        out.Printf("每公里高程测量的高差中误差:    %-13.2lf(MM/KM)\n",
                   std::sqrt(accuracySum / polygons));
        out.Printf("多边形个数:          %d\n", polygons);
        out.Write("\n");
    }
    // Closing comes before the success message, so a failure at this point is reported as an error
    // instead.
    if (!out.Close()) {
        WriteFileError(out);
        return 0;
    }
    vemo::ShowMessage(vemo::FormatText("%d条线路推算完成!", counted), kCaption);
    return 1;
}

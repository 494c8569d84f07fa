#include "vemodll/ApproxBuild.h"

#include <algorithm>
#include <string>

#include "platform/TextFormat.h"
#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxFiles.h"
#include "vemodll/ApproxPlacement.h"
#include "vemodll/ApproxSmooth.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {
namespace {

// A network held entirely by a local group is turned so that its first
// observed azimuth (stations by name, observations in their order) holds.
void OrientByFirstAzimuth(CLocalGroups& groups) {
    const CPlaneRecord& r = Record();
    for (const int s : NameOrder())
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            if (r.m_cObsType[j] != 'A') continue;
            groups.Merge(1.0, r.m_dObs[j] - Bearing(PointAt(s), PointAt(r.m_nTarget[j])));
            return;
        }
}

void SmoothKnownFrame() {
    std::vector<char> known(static_cast<size_t>(Record().m_nPoint), 0);
    for (int p = 0; p < Record().m_nKnown; ++p) known[static_cast<size_t>(p)] = 1;
    SmoothFrame(0, known, {});
}

// How a run ends; a failure carries the list it shows.
struct Ending {
    enum class Kind { Placed, Failed, Mirror } kind = Kind::Placed;
    std::string text, list;  // Failed: the dialog's text and list
    int mirror = kNoPoint;   // Mirror: a point that fits on either side alike
    // Placed: the observations that disagree beyond the closer tolerance
    // points are placed with; of two sides that both pass, the one with
    // fewer is the one the network agrees with.
    size_t strained = 0;
    PlanePoint decided;  // Placed in a trial: where the point tried ended

    static Ending Failed(std::string text, std::string list) {
        return {Kind::Failed, std::move(text), std::move(list)};
    }
    static Ending Mirror(int p) { return {Kind::Mirror, {}, {}, p}; }
};

constexpr const char* kDisagreeText = "近似坐标与以下观测值严重不符(观测值可能有粗差)";

// Lines of the list: at most 50 observations, then how many there were.
std::string ObservationLines(const std::vector<Disagreement>& found) {
    std::string list;
    const size_t shown = std::min<size_t>(found.size(), 50);
    for (size_t i = 0; i < shown; ++i) list += found[i].text + "\n";
    if (shown < found.size()) list += FormatText("…(共 %d 个)\n", static_cast<int>(found.size()));
    return list;
}

// A listed observation between points placed without a check may owe its
// disagreement to an observation they rest on: those follow, through the
// points placed so, up to some tens.
void AddUnchecked(const CPlacement& placement, std::vector<Disagreement>& found) {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    const std::vector<std::vector<int>>& unchecked = placement.Unchecked();
    std::vector<char> listed(static_cast<size_t>(r.m_nObs), 0), visited(unchecked.size(), 0);
    std::vector<int> points;
    auto reach = [&](int j) {
        for (const int p : {in.station[j], r.m_nTarget[j]})
            if (!visited[static_cast<size_t>(p)]) {
                visited[static_cast<size_t>(p)] = 1;
                points.push_back(p);
            }
    };
    for (const Disagreement& d : found) listed[static_cast<size_t>(d.observation)] = 1;
    for (const Disagreement& d : found) reach(d.observation);
    size_t added = 0;
    for (size_t next = 0; next < points.size() && added < 30; ++next)
        for (const int j : unchecked[static_cast<size_t>(points[next])]) {
            if (listed[static_cast<size_t>(j)]) continue;
            listed[static_cast<size_t>(j)] = 1;
            found.push_back({j, 0.0, ObservationText(j)});
            ++added;
            reach(j);
        }
}

// Coordinates that still contradict the observations far beyond their
// sigmas are not passed off as computed: the worst observations are listed.
Ending Disagreements(const CPlacement& placement) {
    std::vector<Disagreement> found = FindDisagreements(Tolerance::Final);
    if (found.empty()) {
        Ending placed;
        placed.strained = FindDisagreements(Tolerance::Construction).size();
        return placed;
    }
    AddUnchecked(placement, found);
    return Ending::Failed(kDisagreeText, ObservationLines(found));
}

// Every point not placed in the known points' frame (unplaced, or held only
// by a local group). Observations that the coordinates placed in the known
// frame plainly contradict come first: they may be why.
Ending Unplaced(CPlacement& placement) {
    const CPlaneRecord& r = Record();
    std::string points;
    for (int i = 0; i < r.m_nPoint; ++i)
        if (!placement.Groups().InKnownFrame(i)) points += "点名:" + r.m_strNames[i] + "\n";
    std::vector<Disagreement> found = FindDisagreements(Tolerance::Final, true);
    if (found.empty()) return Ending::Failed("计算以下点的近似坐标失败", points);
    AddUnchecked(placement, found);
    return Ending::Failed(kDisagreeText, ObservationLines(found) + points);
}

// The state a run starts from: the known points and the user's approximate
// coordinates.
struct Start {
    std::vector<double> x, y;
    std::vector<int> status;
    Start() : x(Record().m_dX), y(Record().m_dY), status(nPointStatus) {}
    void Restore() const {
        Record().m_dX = x;
        Record().m_dY = y;
        nPointStatus = status;
    }
};

struct Runs {
    const Start& start;
    const std::vector<std::array<int, 3>>& triangles;
    // Runs left for trying points on both sides; each undecided point
    // doubles the work below it, so the search is bounded.
    int trials = 64;
};

// A run of the placement with the given choices, to its end.
Ending RunWith(Runs& runs, const SideChoices& choices) {
    runs.start.Restore();
    CPlacement placement(runs.triangles, choices);
    placement.Run();
    CLocalGroups& groups = placement.Groups();
    if (EveryPointIn(groups.Current())) {
        if (groups.Top().orientation == GroupOrientation::Arbitrary) OrientByFirstAzimuth(groups);
        // Fitted together before they are judged: the errors long chains of
        // placings carried along are not the observations'.
        if (groups.Current() == 0 && placement.Deep()) SmoothKnownFrame();
        return Disagreements(placement);
    }
    const int open = placement.OpenChoice();
    if (open == kNoPoint) {
        const int only = placement.OnlyChoices();
        if (only != kNoPoint && FindDisagreements(Tolerance::Final, true).empty())
            return Ending::Mirror(only);
        return Unplaced(placement);
    }
    // A point two places fit alike, which points not yet placed may decide:
    // each place in turn, and the one the rest of the network agrees with
    // is kept; when both fit, the network is ambiguous at that point.
    if (runs.trials < 2) return Ending::Mirror(open);
    runs.trials -= 2;
    // What this run could not place, told when neither side does better.
    const Ending stuck = Unplaced(placement);
    SideChoices tried = choices;
    tried[open] = 0;
    Ending first = RunWith(runs, tried);
    first.decided = PointAt(open);
    tried[open] = 1;
    Ending second = RunWith(runs, tried);
    second.decided = PointAt(open);
    const bool firstPlaced = first.kind == Ending::Kind::Placed;
    const bool secondPlaced = second.kind == Ending::Kind::Placed;
    // Both sides placing the point where the fit of the whole network
    // brought it back to the same place are one solution.
    const bool samePlace = PlaneDistance(first.decided, second.decided) < 0.05;
    if (firstPlaced && secondPlaced && first.strained == second.strained && !samePlace)
        return Ending::Mirror(open);
    if (secondPlaced && !(firstPlaced && first.strained < second.strained)) return second;
    if (firstPlaced) {
        tried[open] = 0;
        return RunWith(runs, tried);  // the coordinates of the side that fits
    }
    // Neither fits everything: a side still undecided further on makes the
    // point undecided; otherwise what could not be placed without the
    // choice is told, not what a side tried in vain made of it.
    if (first.kind == Ending::Kind::Mirror) return first;
    if (second.kind == Ending::Kind::Mirror) return second;
    return stuck;
}

}  // namespace

bool BuildCoordinates(const std::vector<std::array<int, 3>>& triangles) {
    const Start start;
    Runs runs{start, triangles};
    const Ending end = RunWith(runs, {});
    switch (end.kind) {
        case Ending::Kind::Placed:
            return true;
        case Ending::Kind::Failed:
            Platform().ShowListDialog("计算近似坐标失败", end.text, end.list);
            return false;
        case Ending::Kind::Mirror:
            ShowMessage(
                FormatText("点%s的近似坐标可能有镜像解,\n请在文件%s.XY0中给出它的近似坐标!",
                           Record().m_strNames[end.mirror].c_str(), strReaddataName.c_str()),
                kApproxCaption, MsgIcon::Warning);
            return false;
    }
    return false;
}

}  // namespace vemo::approx

#include "vemodll/ApproxBuild.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/TextFormat.h"
#include "vemodll/ApproxChanges.h"
#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxFiles.h"
#include "vemodll/ApproxGroups.h"
#include "vemodll/ApproxMirrors.h"
#include "vemodll/ApproxSmooth.h"
#include "vemodll/ApproxState.h"
#include "vemodll/ApproxSweeps.h"

namespace vemo::approx {
namespace {

// Points of the known frame with an azimuth and a distance to an unplaced point.
void PlaceByAzimuths() {
    const CPlaneRecord& r = Record();
    for (int b = 0; b < r.m_nPoint; ++b) {
        if (nPointStatus[b] != 0) continue;
        for (int j = FirstObs(b); j < EndObs(b); ++j) {
            const int t = r.m_nTarget[j];
            if (r.m_cObsType[j] != 'A' || nPointStatus[t] >= 0) continue;
            const double d = GetDistance(b, t);
            if (!(d > 0.0)) continue;
            PutPoint(t, PolarPoint(PointAt(b), r.m_dObs[j], d));
            nPointStatus[t] = 0;
        }
    }
    FrameChanged();
}

// A network held entirely by a local group is turned so that its first
// observed azimuth holds.
void OrientByFirstAzimuth(CLocalGroups& groups) {
    const CPlaneRecord& r = Record();
    for (int s = 0; s < r.m_nPoint; ++s)
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            if (r.m_cObsType[j] != 'A') continue;
            groups.Merge(1.0, r.m_dObs[j] - Bearing(PointAt(s), PointAt(r.m_nTarget[j])));
            return;
        }
}

// How a run of the passes ends; a failure carries the list it shows.
struct Ending {
    enum class Kind { Placed, Failed, Mirror } kind = Kind::Placed;
    std::string text, list;  // Failed: the dialog's text and list
    int mirror = kNoPoint;   // Mirror: a point that fits on either side alike

    static Ending Failed(std::string text, std::string list) {
        return {Kind::Failed, std::move(text), std::move(list)};
    }
    static Ending Mirror(int p) { return {Kind::Mirror, {}, {}, p}; }
};

// Every point not placed in the known points' frame: unplaced, or held
// only by a local group (one left stranded below the current one as well).
Ending UnplacedPoints(const CLocalGroups& groups) {
    const CPlaneRecord& r = Record();
    std::string list;
    for (int i = 0; i < r.m_nPoint; ++i)
        if (!groups.InKnownFrame(i)) list += "点名:" + r.m_strNames[i] + "\n";
    return Ending::Failed("计算以下点的近似坐标失败", list);
}

// Coordinates that still contradict the observations far beyond their
// sigmas are not passed off as computed: the worst observations are listed.
Ending Disagreements() {
    const std::vector<Disagreement> found = FindDisagreements(Tolerance::Final);
    if (found.empty()) return {};
    std::string list;
    const size_t shown = std::min<size_t>(found.size(), 50);
    for (size_t i = 0; i < shown; ++i) list += found[i].text + "\n";
    if (shown < found.size()) list += FormatText("…(共 %d 个)\n", static_cast<int>(found.size()));
    return Ending::Failed("近似坐标与以下观测值严重不符(观测值可能有粗差)", list);
}

// Everything a run changes, so that a side tried in vain can be undone.
struct Snapshot {
    std::vector<double> x, y;
    std::vector<int> status;
    CLocalGroups groups;
    CChangedPoints changed;
    CMirrorChoices mirrors;

    explicit Snapshot(const CLocalGroups& g)
        : x(Record().m_dX),
          y(Record().m_dY),
          status(nPointStatus),
          groups(g),
          changed(ChangedPoints()),
          mirrors(MirrorChoices()) {}
    void Restore(CLocalGroups& g) const {
        Record().m_dX = x;
        Record().m_dY = y;
        nPointStatus = status;
        g = groups;
        ChangedPoints() = changed;
        MirrorChoices() = mirrors;
        FrameChanged();
    }
};

struct Passes {
    const std::vector<std::array<int, 3>>& triangles;
    bool trianglesInUse;
    // Runs left for trying points on both sides; each undecided point
    // doubles the work below it, so the search is bounded.
    int trials = 64;
};

Ending Run(CLocalGroups& groups, Passes& passes);

Ending TrySide(CLocalGroups& groups, int c, PlanePoint at, Passes& passes) {
    if (!PlaceConstructed(groups, c, at)) return UnplacedPoints(groups);
    return Run(groups, passes);
}

// Places the point of an undecided distance intersection on each side in
// turn and runs the passes on from there: the side the rest of the network
// agrees with is kept; when both fit, the network is ambiguous at that point.
Ending TryBothSides(CLocalGroups& groups, const MirrorChoice& m, Passes& passes) {
    PlanePoint sides[2];
    MirrorChoices().Forget(m.c);
    if (!MirrorPositions(m, sides[0], sides[1])) return Run(groups, passes);
    if (passes.trials < 2) return Ending::Mirror(m.c);
    passes.trials -= 2;
    const Snapshot before(groups);
    const Ending first = TrySide(groups, m.c, sides[0], passes);
    if (first.kind == Ending::Kind::Mirror) return first;
    std::optional<Snapshot> firstPlaced;
    if (first.kind == Ending::Kind::Placed) firstPlaced.emplace(groups);
    before.Restore(groups);
    const Ending second = TrySide(groups, m.c, sides[1], passes);
    if (second.kind == Ending::Kind::Mirror) return second;
    if (firstPlaced && second.kind == Ending::Kind::Placed) return Ending::Mirror(m.c);
    if (!firstPlaced) return second.kind == Ending::Kind::Placed ? second : first;
    firstPlaced->Restore(groups);
    return first;
}

// Passes until every point is in the current frame or nothing more can be
// reached. A point that two distances put on either side waits while
// anything else can be placed.
Ending Run(CLocalGroups& groups, Passes& passes) {
    for (;;) {
        int count = StationSweep(groups);
        const bool scaleKnown = groups.Top().ScaleKnown();
        count += FreePointSweep(groups.Current(), scaleKnown);
        if (passes.trianglesInUse)
            count += TriangleSweep(groups.Current(), scaleKnown, passes.triangles);
        if (count > 0) continue;
        if (EveryPointIn(groups.Current())) {
            if (groups.Top().orientation == GroupOrientation::Arbitrary)
                OrientByFirstAzimuth(groups);
            const Ending disagreements = Disagreements();
            if (disagreements.kind != Ending::Kind::Placed) return disagreements;
            if (groups.Current() == 0) SmoothKnownFrame();
            return {};
        }
        MirrorChoice undecided;
        if (MirrorChoices().FirstOpen(groups, undecided))
            return TryBothSides(groups, undecided, passes);
        if (!groups.Open()) return UnplacedPoints(groups);
    }
}

}  // namespace

bool BuildCoordinates(const std::vector<std::array<int, 3>>& triangles, bool trianglesInUse) {
    CLocalGroups groups;
    MirrorChoices().Clear();
    ForgetStations();
    PlaceByAzimuths();
    ChangedPoints().MarkAll();
    Passes passes{triangles, trianglesInUse};
    const Ending end = Run(groups, passes);
    MirrorChoices().Clear();
    ForgetStations();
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

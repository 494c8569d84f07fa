#include "vemodll/ApproxEnding.h"

#include <algorithm>
#include <vector>

#include "platform/TextFormat.h"
#include "vemodll/ApproxCheck.h"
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

constexpr const char* kDisagreeText = "近似坐标与以下观测值严重不符(观测值可能有粗差)";

Ending Refused(std::string text, std::string list) {
    Ending e;
    e.kind = Ending::Kind::Refused;
    e.text = std::move(text);
    e.list = std::move(list);
    return e;
}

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
Ending Checked(const CPlacement& placement) {
    std::vector<Disagreement> found = FindDisagreements(Tolerance::Final);
    Ending e;
    if (!found.empty()) {
        const int contradicted = static_cast<int>(found.size());
        AddUnchecked(placement, found);
        e = Refused(kDisagreeText, ObservationLines(found));
        e.strain = contradicted;  // a trial that ends so disagrees that much
    }
    e.strained = FindDisagreements(Tolerance::Construction).size();
    e.misfit = FrameMisfit(0);
    e.placing = Placing::OfRecord();
    return e;
}

// Every point not placed in the known points' frame (unplaced, or held only
// by a local group), by name. Observations that the coordinates placed in
// the known frame plainly contradict come first: they may be why.
Ending Unplaced(const CPlacement& placement) {
    const CPlaneRecord& r = Record();
    std::string points;
    for (const int i : NameOrder())
        if (!placement.Groups().InKnownFrame(i)) points += "点名:" + r.m_strNames[i] + "\n";
    std::vector<Disagreement> found = FindDisagreements(Tolerance::Final, true);
    Ending e;
    e.kind = Ending::Kind::Unplaced;
    if (found.empty()) {
        e.text = "计算以下点的近似坐标失败";
        e.list = points;
        return e;
    }
    AddUnchecked(placement, found);
    e.text = kDisagreeText;
    e.list = ObservationLines(found) + points;
    return e;
}

}  // namespace

std::shared_ptr<const Placing> Placing::OfRecord() {
    auto p = std::make_shared<Placing>();
    p->x = Record().m_dX;
    p->y = Record().m_dY;
    p->status = nPointStatus;
    return p;
}

void Placing::Restore() const {
    Record().m_dX = x;
    Record().m_dY = y;
    nPointStatus = status;
}

Ending Finish(CPlacement& placement) {
    CLocalGroups& groups = placement.Groups();
    Ending e;
    if (EveryPointIn(groups.Current())) {
        if (groups.Top().orientation == GroupOrientation::Arbitrary) OrientByFirstAzimuth(groups);
        // Fitted together before they are judged: the errors long chains of
        // placings carried along are not the observations'. Placings a
        // choice led to are fitted in any case: they are compared by how
        // well they fit.
        if (groups.Current() == 0 && (placement.Deep() || placement.Chose())) SmoothKnownFrame();
        e = Checked(placement);
    } else {
        const int only = placement.OnlyChoices();
        if (only != kNoPoint && FindDisagreements(Tolerance::Final, true).empty()) {
            e.kind = Ending::Kind::Mirror;
            e.mirror = only;
        } else {
            e = Unplaced(placement);
        }
    }
    e.strain += placement.Strain();
    return e;
}

}  // namespace vemo::approx

// Best-first placement of the approximate coordinates. Every point not yet
// placed keeps its best place from the points already placed (ApproxFix),
// with the standard error of that place; the point whose place is best
// determined is placed next (ties by name), and only the points tied to it
// are looked at again. So what is placed, and from what, follows the
// geometry of the network and never the order of its stations in the file,
// errors carried along chains of constructions stay as small as the network
// allows, and the cost grows with the observations, not with their square.
//
// Points placed one after another each rest on the points placed before
// them, and the small errors of every step add up along the way (a front
// marched across a large network turns and bends a little as it goes).
// Whenever a frame has grown by a part through points at the end of long
// chains of placings, what is placed there is fitted together by least
// squares (ApproxSmooth), so that fronts grown from different known points
// meet where they should.
//
// A point that only two lines fix, so that nothing checks them, waits
// while points that more lines agree on can be placed: more of its
// observations may come to check it (a blunder then shows instead of
// putting the point, and what is built on it, in the wrong place).
//
// A point whose lines disagree with no majority (a blunder among too few
// observations) waits until nothing better can be placed and is then placed
// from its best-determined pair of lines; a point two lines give two places
// to waits for another observation to choose, and is otherwise named.
#pragma once

#include <array>
#include <map>
#include <queue>
#include <vector>

#include "vemodll/ApproxFix.h"
#include "vemodll/ApproxGroups.h"
#include "vemodll/ApproxOrientation.h"

namespace vemo::approx {

// Choices between two places made for a trial: point → 0 or 1 (PointFix).
using SideChoices = std::map<int, int>;

class CPlacement {
public:
    CPlacement(const std::vector<std::array<int, 3>>& triangles, const SideChoices& choices);

    // Places every point it can: returns when every point is in the current
    // frame, or nothing more can be placed without choosing between the two
    // places of a point that a later observation might tell apart.
    void Run();

    CLocalGroups& Groups() { return m_groups; }
    // A point with two places that fit alike, tied to a point not yet
    // placed that might choose between them; kNoPoint when none.
    int OpenChoice() const;
    // The first point (by name) with two places that fit alike when every
    // point outside the known frame is such a point; kNoPoint otherwise.
    int OnlyChoices() const;
    // Observations that disagreed with the place the other observations of
    // their point, or of their station's orientation, agreed on.
    std::vector<int> Disagreed();
    // True when points were placed at the end of long chains of placings,
    // where what each step carried adds up.
    bool Deep() const;
    // Per point: the observations it was placed from without any other to
    // check them (its lines agreed on no place, or only two fixed it).
    const std::vector<std::vector<int>>& Unchecked() const { return m_unchecked; }

private:
    struct Entry {
        bool unchecked;  // no line beyond the two that fix it agrees with it
        double error;    // metres
        int rank;        // the point's place in the order of names
        int point;
        unsigned version;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.unchecked != b.unchecked) return a.unchecked;
            return a.error != b.error ? a.error > b.error : a.rank > b.rank;
        }
    };
    using Queue = std::priority_queue<Entry, std::vector<Entry>, Later>;

    bool Placed(int q) const;
    void Gather(int c, std::vector<Line>& lines, std::vector<TriangleBase>& triangles);
    void Judge(int c);
    void Touch(int u);
    void TouchTargets(int s);
    void Settle();
    bool JudgePending();
    bool Pop(Queue& queue, int& c);
    void Place(int c);
    void Joined(int c);
    void LinkThrough(int c);
    bool RescaleFrom(int c);
    void ResetFrame();
    void RefitWhenGrown();

    const std::vector<std::array<int, 3>>& m_triangles;
    const SideChoices& m_choices;
    std::vector<std::vector<int>> m_trianglesOf;  // per point: the triangles holding it
    CLocalGroups m_groups;
    std::vector<double> m_error;        // per point: standard error of its place, metres
    std::vector<double> m_anchorError;  // per open group: its anchor's, in the frame below
    CStationOrientations m_orientations{m_error};
    std::vector<PointFix> m_fix;  // per point: its latest fix
    std::vector<unsigned> m_version;
    std::vector<int> m_arrivals, m_judgedAt;  // per point: lines come, lines judged
    std::vector<unsigned> m_touchedIn;
    unsigned m_touchRound = 1;
    std::vector<int> m_touched, m_pending;
    Queue m_ready, m_lastResort;
    std::vector<int> m_disagreed;
    int m_frameSize = 0;       // points in the current frame
    int m_deep = 0;            // of them, placed deep in chains since the last fit
    std::vector<int> m_depth;  // per point: placings its place rests on (0: known)
    int m_deepest = 0;
    std::vector<std::vector<int>> m_unchecked;
};

}  // namespace vemo::approx

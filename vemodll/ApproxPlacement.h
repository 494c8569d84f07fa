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
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "vemodll/ApproxFix.h"
#include "vemodll/ApproxGroups.h"
#include "vemodll/ApproxOrientation.h"

namespace vemo::approx {

// What a run may spend, and when it is to stop early.
struct RunLimits {
    // Observations placed points may disagree with since the first point
    // placed on a chosen side, before the run is given up.
    int strainCap = -1;  // none when negative
    // Points placed, counted down over every run of a search.
    int64_t* budget = nullptr;
    // Stop instead of opening a group from the known frame (Stop::Group).
    bool groupChoice = false;
};

class CPlacement {
public:
    explicit CPlacement(const std::vector<std::array<int, 3>>& triangles);

    // How a run ended.
    enum class Stop {
        Stuck,     // every point is in the current frame, or nothing more can be placed
        Choice,    // a point with two places must be tried on each side (OpenChoice)
        Group,     // a group is to be opened from the known frame, at one of GroupStarts
        Strained,  // more disagreements than the cap allows
        Exhausted  // the budget is spent
    };
    // Places every point it can: returns when every point is in the current
    // frame, or nothing more can be placed without choosing between the two
    // places of a point that a later observation might tell apart.
    Stop Run(const RunLimits& limits);

    CLocalGroups& Groups() { return m_groups; }
    const CLocalGroups& Groups() const { return m_groups; }
    // A point with two places that fit alike, tied to a point not yet
    // placed that might choose between them; kNoPoint when none.
    int OpenChoice() const;
    // Places point p on the given side (0 or 1, as PointFix gives them) of
    // the two it may have; what it is tied to follows in the next run. bit
    // stands for the choice in what places rest on (Conflict).
    void Choose(int p, int side, uint64_t bit);
    // Where a group may leave the current frame, best first; and opening it.
    std::vector<GroupStart> GroupStarts() const;
    void OpenGroupAt(const GroupStart& start);
    // The first point (by name) with two places that fit alike when every
    // point outside the known frame is such a point; kNoPoint otherwise.
    int OnlyChoices() const;
    // True when points were placed at the end of long chains of placings,
    // where what each step carried adds up.
    bool Deep() const;
    // Per point: the observations it was placed from without any other to
    // check them (its lines agreed on no place, or only two fixed it).
    const std::vector<std::vector<int>>& Unchecked() const { return m_unchecked; }
    // Observations that disagreed with the places of the points they were
    // judged with, since the first point placed on a chosen side.
    int Strain() const { return m_strain; }
    // True once a point was placed on a chosen side.
    bool Chose() const { return m_chosen; }
    // The bits of the choices that the disagreements met rest on: a choice
    // not among them would meet them on either side.
    uint64_t Conflict() const { return m_conflict; }
    // Points placed so far, in any frame.
    int PlacedCount() const { return m_placedCount; }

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
    // The network's triangles as the user's file gives them; shared by the
    // copies a search makes, which never change them.
    struct Triangles {
        std::vector<std::array<int, 3>> corners;
        std::vector<std::vector<int>> of;  // per point: the triangles holding it
    };
    // Room the placement reuses for every point it judges: never copied.
    struct Scratch {
        std::vector<Line> lines;
        std::vector<TriangleBase> triangles;
        std::vector<unsigned> seenIn;  // per point: the gathering that took its direction
        unsigned gathering = 0;
        std::vector<int> stations;
        Scratch() = default;
        Scratch(const Scratch&) {}
        Scratch& operator=(const Scratch&) { return *this; }
    };

    bool Placed(int q) const;
    PlaceErrors Errors() const { return {m_error, m_parent}; }
    // Sets point p's error, the same every way.
    void SetError(int p, double e);
    void Gather(int c);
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
    bool OpenGroup();
    // The choices the points placed in any frame rest on.
    uint64_t FrameSupport() const;
    // Points moved together (fitted, or carried into another frame): each
    // of them rests on what any of them rests on.
    void Entangle();

    std::shared_ptr<const Triangles> m_triangles;
    std::vector<signed char> m_side;  // per point: the side chosen for it, -1 none
    // Per point: the bit of its choice, and the choices its place rests on
    // (as placed, and as last judged); per station, those its orientation
    // rests on.
    std::vector<uint64_t> m_choiceBit, m_support, m_fixSupport, m_orientationSupport;
    uint64_t m_conflict = 0;
    CLocalGroups m_groups;
    std::vector<double> m_error;          // per point: standard error of its place, metres
    std::vector<PlaceEllipse> m_ellipse;  // per point: the same by direction
    std::vector<int> m_parent;            // per point: the one point it was placed from
    std::vector<double> m_anchorError;    // per open group: its anchor's, in the frame below
    CStationOrientations m_orientations;
    std::vector<PointFix> m_fix;  // per point: its latest fix
    std::vector<unsigned> m_version;
    std::vector<int> m_arrivals, m_judgedAt;  // per point: lines come, lines judged
    std::vector<unsigned> m_touchedIn;
    unsigned m_touchRound = 1;
    std::vector<int> m_touched, m_pending;
    Queue m_ready, m_lastResort;
    int m_frameSize = 0;       // points in the current frame
    int m_deep = 0;            // of them, placed deep in chains since the last fit
    std::vector<int> m_depth;  // per point: placings its place rests on (0: known)
    int m_deepest = 0;
    std::vector<std::vector<int>> m_unchecked;
    bool m_started = false;
    bool m_chosen = false;  // a point was placed on a chosen side
    int m_strain = 0;
    int m_placedCount = 0;
    Scratch m_scratch;
};

}  // namespace vemo::approx

#include "vemodll/ApproxSearch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "vemodll/ApproxState.h"

namespace vemo::approx {
namespace {

using Kind = Ending::Kind;

// Two ends of trials that put no point further apart than this (metres)
// are one placing: the fit of the whole network brought both sides back
// together.
constexpr double kSamePlace = 0.05;
// A fit whose weighted square sum is this many times another's, and more
// than the slack besides, fits plainly worse.
constexpr double kPlainlyWorse = 4.0;
constexpr double kMisfitSlack = 50.0;

// A trial cannot meet more disagreements than a network holds
// observations, many times over: no bound beyond this lets more through.
constexpr int kHighestBound = 1 << 24;
// Group starts tried where a group leaves the known frame.
constexpr size_t kMostStarts = 6;

// A placement with the coordinates and statuses it has put in the record,
// stopped at a decision (CPlacement::Stop::Choice or Group).
struct State {
    CPlacement placement;
    std::shared_ptr<const Placing> record;
    CPlacement::Stop stop = CPlacement::Stop::Stuck;
};

class Search {
public:
    explicit Search(int points)
        // Points placed over all trials: enough for every point to be tried
        // on both sides many times over.
        : m_budget(64 * static_cast<int64_t>(points) + 20000), m_points(points) {}

    Ending Run(CPlacement placement) {
        State root{std::move(placement), nullptr};
        RunLimits limits = Limits(-1);
        limits.budget = nullptr;  // the first run is never cut short
        root.stop = root.placement.Run(limits);
        if (root.stop == CPlacement::Stop::Stuck) return approx::Finish(root.placement);
        root.record = Placing::OfRecord();
        const int first = root.placement.OpenChoice();
        // Tried with a bound on the disagreements every trial may meet,
        // raised while every trial runs past it, so that clean data are
        // decided at the first contradiction.
        Ending best{Kind::Strained};
        for (int cap = 0;; cap = 2 * cap + 1) {
            m_cap = cap;
            m_pruned = false;
            Ending e = Decide(root, cap, 0);
            if (e.Final() && (!best.Final() || Rank(e) < Rank(best))) best = std::move(e);
            // Placed, or nothing was given up that a higher bound would
            // let through: nothing better to find.
            if (best.kind == Kind::Placed || (!m_pruned && best.Final())) return best;
            if (e.kind == Kind::Exhausted || cap > kHighestBound) {
                if (best.Final() || first == kNoPoint) return best.Final() ? best : Finish(root);
                // Undecided within what the search may spend: the point is
                // named, as one that fits on either side.
                Ending mirror{Kind::Mirror};
                mirror.mirror = first;
                return mirror;
            }
        }
    }

private:
    RunLimits Limits(int cap) {
        RunLimits limits;
        limits.strainCap = cap;
        limits.budget = &m_budget;
        limits.groupChoice = true;
        return limits;
    }

    // What the whole search ends in when it could not decide: the state as
    // the first run left it.
    Ending Finish(const State& root) {
        root.record->Restore();
        CPlacement placement = root.placement;
        return approx::Finish(placement);
    }

    Ending Decide(const State& at, int cap, int depth) {
        return at.stop == CPlacement::Stop::Choice ? Branch(at, cap, depth)
                                                   : Starts(at, cap, depth);
    }

    // Runs on from a decision taken in `state`, to the next one or the end.
    Ending Continue(State state, int cap, int depth) {
        RunLimits limits = Limits(cap);
        // The budget bounds the trials of choices; a run that has made
        // none is what any search would run. Where groups start is tried
        // only before the first choice: inside the trials of choices, it
        // would multiply them.
        if (!state.placement.Chose()) limits.budget = nullptr;
        if (state.placement.Chose()) limits.groupChoice = false;
        state.stop = state.placement.Run(limits);
        switch (state.stop) {
            case CPlacement::Stop::Stuck:
                return approx::Finish(state.placement);
            case CPlacement::Stop::Choice:
            case CPlacement::Stop::Group:
                state.record = Placing::OfRecord();
                return Decide(state, cap, depth + 1);
            case CPlacement::Stop::Strained: {
                // Given up under the search's bound, not under a better
                // trial's: a higher bound may let it through.
                if (state.placement.Strain() > m_cap) m_pruned = true;
                Ending e{Kind::Strained};
                e.strain = state.placement.Strain();
                e.conflict = state.placement.Conflict();
                return e;
            }
            case CPlacement::Stop::Exhausted:
                break;
        }
        return Ending{Kind::Exhausted};
    }

    // The open choice of `at`, tried on both sides. depth: of the decision
    // in the trials it is taken within.
    Ending Branch(const State& at, int cap, int depth) {
        at.record->Restore();
        const int p = at.placement.OpenChoice();
        // Choices past the bits there are all count as one, which every
        // disagreement rests on: they are never passed over.
        const uint64_t bit = uint64_t{1} << std::min(depth, 63);
        Ending first = Side(at, p, 0, cap, depth, bit);
        if (first.kind == Kind::Exhausted) return first;
        // Disagreements that do not rest on this choice are met on its
        // other side as well: the trial goes back to the choices they rest on.
        if (first.kind == Kind::Strained && !(first.conflict & bit)) return first;
        // The second side is given up once it disagrees more than the first.
        Ending second =
            Side(at, p, 1, first.Final() ? std::min(cap, first.strain) : cap, depth, bit);
        if (second.kind == Kind::Exhausted) return second;
        if (first.kind == Kind::Strained && second.kind == Kind::Strained) {
            first.conflict = (first.conflict | second.conflict) & ~bit;
            first.strain = std::min(first.strain, second.strain);
            return first;
        }
        return Better(std::move(first), std::move(second), p);
    }

    Ending Side(const State& at, int p, int side, int cap, int depth, uint64_t bit) {
        m_budget -= m_points / 8 + 1;  // what the copy of the state costs
        State state = at;
        state.record->Restore();
        state.placement.Choose(p, side, bit);
        return Continue(std::move(state), cap, depth);
    }

    // A group leaves the known frame: from its best start, and from the
    // next ones while none places every point. A group that starts where
    // it cannot reach another known point stalls; one started elsewhere may
    // reach it.
    Ending Starts(const State& at, int cap, int depth) {
        at.record->Restore();
        const std::vector<GroupStart> starts = at.placement.GroupStarts();
        Ending best{Kind::Strained};
        best.conflict = ~uint64_t{0};  // what each start met may rest on any choice
        for (size_t k = 0; k < starts.size() && k < kMostStarts; ++k) {
            m_budget -= m_points / 8 + 1;
            State state = at;
            state.record->Restore();
            state.placement.OpenGroupAt(starts[k]);
            Ending e = Continue(std::move(state), cap, depth);
            // Only a group that stalled, leaving points it could not reach,
            // or that reached them wrong (a blunder it met first may have
            // led it astray), is worth starting elsewhere.
            if (e.kind != Kind::Unplaced && e.kind != Kind::Refused && k == 0) return e;
            if (e.kind == Kind::Placed || e.kind == Kind::Exhausted) return e;
            if (e.Final() && (!best.Final() || Rank(e) < Rank(best))) best = std::move(e);
            if (!best.Final() && e.kind == Kind::Strained) best.strain = e.strain;
        }
        return best;
    }

    // How good a final ending is: lower is better.
    static std::pair<Kind, size_t> Rank(const Ending& e) { return {e.kind, e.strained}; }

    // Of the ends of the two sides of point p's choice, the one the network
    // agrees with. p is named when both fit every observation alike (both
    // placed every point, or one of them left a point that fits either way)
    // but apart.
    static Ending Better(Ending a, Ending b, int p) {
        if (!a.Final() || !b.Final()) return a.Final() || !b.Final() ? a : b;
        const bool aFits = Fits(a), bFits = Fits(b);
        if (aFits != bFits) return aFits ? a : b;
        if (!aFits) return Rank(b) < Rank(a) ? b : a;
        if (a.strain != b.strain) return b.strain < a.strain ? b : a;
        if (a.kind == Kind::Placed && b.kind == Kind::Placed) {
            if (a.strained != b.strained) return b.strained < a.strained ? b : a;
            // Both within every tolerance: the fit tells them apart when one
            // misses the observations plainly more than the other.
            if (PlainlyWorse(a.misfit, b.misfit)) return b;
            if (PlainlyWorse(b.misfit, a.misfit)) return a;
            if (Apart(*a.placing, *b.placing) < kSamePlace) return a;
        }
        Ending mirror{Kind::Mirror};
        mirror.mirror = p;
        mirror.strain = a.strain;
        return mirror;
    }

    // How far apart two placings put any point (metres).
    static double Apart(const Placing& a, const Placing& b) {
        double apart = 0.0;
        for (size_t i = 0; i < a.x.size(); ++i)
            apart = std::max(apart, PlaneDistance({a.x[i], a.y[i]}, {b.x[i], b.y[i]}));
        return apart;
    }

    // An end that fits the observations: every point placed, or all but
    // points that fit either way.
    static bool Fits(const Ending& e) { return e.kind == Kind::Placed || e.kind == Kind::Mirror; }

    // A weighted square sum of misfits plainly larger than another's: more
    // than the noise of the observations lets two fits of the same network
    // differ by.
    static bool PlainlyWorse(double misfit, double than) {
        return misfit > kPlainlyWorse * than + kMisfitSlack;
    }

    int64_t m_budget;
    int m_points;
    int m_cap = 0;          // the bound on the disagreements of the present round
    bool m_pruned = false;  // a trial was given up under that bound
};

}  // namespace

Ending SearchPlacement(CPlacement placement) {
    return Search(Record().m_nPoint).Run(std::move(placement));
}

}  // namespace vemo::approx

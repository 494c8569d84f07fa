/*
 * Searches a network for traverses and loops and writes each to the route file as it is settled.
 * Open must come first and Close last. Between them FindTraverses joins pairs of chosen known
 * points by shortest paths, and FindCloseCircles closes the chords of a spanning tree, shortest
 * loops first, letting the chords already written serve as sides for later loops. Each of the two
 * numbers its routes from 1. Pairs without a path gather in m_unreached, which Close shows to the
 * user.
 */
#include "vemowin/tools/closure/RouteFinder.h"

#include <algorithm>
#include <climits>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/closure/RouteSearch.h"
#include "vemowin/tools/closure/SideSet.h"

// network and progress are kept by reference and must outlive the finder.
RouteFinder::RouteFinder(const RouteNetwork& network, vemo::Progress& progress, std::string title)
    : m_network(network), m_progress(progress), m_title(std::move(title)) {}

bool RouteFinder::Open(const std::string& path) {
    if (m_file.Open(path)) return true;
    OpenFileError(m_file);
    return false;
}

void RouteFinder::WriteRoute(int number, const char* kind, const std::vector<int>& points) {
    m_file.Printf("%d,%s\n", number, kind);
    WriteNames(points);
}

// The names pointer of the network is followed unchecked, so it must be set before a route is
// written.
void RouteFinder::WriteNames(const std::vector<int>& points) {
    for (int p : points) m_file.Printf("%s\n", (*m_network.names)[static_cast<size_t>(p)].c_str());
}

// The known point of lowest index joined to end, or -1.
int RouteFinder::OrientingKnownPoint(int end) const {
    int best = -1;
    for (const CEdge& s : m_network.distinctSides) {
        // other is the far end of a side that touches end, or -1 when the side does not touch it.
        int other = s.nFrom == end ? s.nTo : s.nTo == end ? s.nFrom : -1;
        if (other >= 0 && other != end && other < m_network.known && (best < 0 || other < best))
            best = other;
    }
    return best;
}

void RouteFinder::FindTraverses(const std::string& text, int maxOpeners) {
    SideSet set(m_network.points, m_network.pathSides);
    std::vector<int> known;
    for (int v : set.Vertices())
        if (v < m_network.known) known.push_back(v);
    std::vector<int> reps = ChooseRepresentatives(known, set);
    vemo::ProgressScope scope(m_progress, m_title, 0, static_cast<int>(reps.size()));
    scope.SetText(text);
    PathFinder finder(set);
    std::vector<int> path;
    int number = 1;
    // The limit holds for the first member of a pair only; partners still run over all later
    // representatives. Five representatives with maxOpeners 2 give 4 + 3 = 7 pairs.
    size_t openers =
        maxOpeners > 0 ? std::min(reps.size(), static_cast<size_t>(maxOpeners)) : reps.size();
    for (size_t i = 0; i < openers; ++i) {
        for (size_t j = i + 1; j < reps.size(); ++j) {
            if (finder.Find(reps[i], reps[j], path) != PathFinder::Result::Found) {
                const auto& names = *m_network.names;
                m_unreached.push_back(names[static_cast<size_t>(reps[i])] + "-" +
                                      names[static_cast<size_t>(reps[j])]);
                continue;
            }
            std::vector<int> route;
            // Find lists the path from reps[j] back to reps[i]. An end whose neighbour on the path
            // is an unknown point gets a known point joined to it put outside it, when there is
            // one. With 4 known points, path 3,7,5,1 and sides 2-3 and 0-1, the route becomes
            // 2,3,7,5,1,0.
            bool openStart = path.size() > 1 && path[1] >= m_network.known;
            bool openEnd = path.size() > 1 && path[path.size() - 2] >= m_network.known;
            if (int k = openStart ? OrientingKnownPoint(path.front()) : -1; k >= 0)
                route.push_back(k);
            route.insert(route.end(), path.begin(), path.end());
            if (int k = openEnd ? OrientingKnownPoint(path.back()) : -1; k >= 0) route.push_back(k);
            WriteRoute(number++, "DX", route);
        }
        scope.Advance(static_cast<int>(i + 1));  // traverse writing has no cancel
    }
}

namespace {

// One chord waiting for its loop and the path through the tree that closes it.
struct PendingLoop {
    size_t chord;
    std::vector<int> path;
};

}  // namespace

bool RouteFinder::FindCloseCircles(const std::string& text, const LoopDirection& direction) {
    std::vector<CEdge> tree = BuildSpanningTree(m_network.candidates, m_network.points);
    // Nothing to build from is not a cancel, so the result is still true.
    if (tree.empty()) {
        vemo::ShowMessage("No Close Circle", "Program");
        return true;
    }
    std::vector<CEdge> chords = CollectChords(m_network.candidates, tree);
    SideSet set(m_network.points, tree);
    PathFinder finder(set);
    vemo::ProgressScope scope(m_progress, m_title, 0, static_cast<int>(chords.size()));
    scope.SetText(text);
    int number = 1;
    std::vector<int> path;
    int previous = 0;  // points of the last stage's loops; 0 before the first
    while (!chords.empty()) {
        // Every chord's path through the tree as it stands at the start of
        // the stage; only paths no longer than the shortest so far are
        // looked for. The stage's loops are rarely longer than the last
        // stage's, so that length bounds the searches first; only when no
        // chord closes within it are they searched again without bound.
        std::vector<PendingLoop> shortest;
        std::vector<size_t> unreachable;
        // In the first stage previous is 0, so the single pass is already unbounded.
        for (int bound : {previous, 0}) {
            shortest.clear();
            unreachable.clear();
            int best = bound > 0 ? bound : INT_MAX;
            for (size_t c = 0; c < chords.size(); ++c) {
                // Find takes 0 as no limit. Otherwise a path of exactly best points is still
                // found, so loops of equal length are collected together.
                int limit = best == INT_MAX ? 0 : best;
                auto result = finder.Find(chords[c].nFrom, chords[c].nTo, path, limit);
                if (scope.Step(number - 1)) return false;
                if (result == PathFinder::Result::Unreachable) {
                    unreachable.push_back(c);
                    continue;
                }
                if (result == PathFinder::Result::TooLong) continue;
                int n = static_cast<int>(path.size());
                // A strictly shorter path starts the list afresh and an equal one joins it:
                // lengths 6, 4, 4 leave the two of 4.
                if (n < best || shortest.empty()) {
                    best = n;
                    shortest.clear();
                }
                shortest.push_back({c, path});
            }
            // A second pass is needed only when some chord was cut off as TooLong. Unreachable is
            // final even in a bounded pass, because Find returns it only when the search was not
            // cut.
            if (!shortest.empty() || unreachable.size() == chords.size() || bound == 0) break;
        }
        if (!shortest.empty()) previous = static_cast<int>(shortest.front().path.size());
        for (PendingLoop& loop : shortest) {
            // Without a direction function the loop keeps its path order.
            if (direction && direction(loop.path) < 0)
                std::reverse(loop.path.begin(), loop.path.end());
            WriteRoute(number++, "DBX", loop.path);
            if (scope.Step(number - 1)) return false;
        }
        // The chords just written join the tree, in chord order; a chord that
        // no path reaches is reported and dropped.
        std::vector<char> done(chords.size());
        for (const PendingLoop& loop : shortest) done[loop.chord] = 1;
        for (size_t c : unreachable) {
            done[c] = 1;
            const auto& names = *m_network.names;
            m_unreached.push_back(names[static_cast<size_t>(chords[c].nFrom)] + "-" +
                                  names[static_cast<size_t>(chords[c].nTo)]);
        }
        // Each completed stage writes a loop or drops the unreachable chords, so chords shrinks
        // and the outer loop ends. Unreachable chords are kept out of the set.
        std::vector<CEdge> waiting;
        for (size_t c = 0; c < chords.size(); ++c) {
            if (!done[c])
                waiting.push_back(chords[c]);
            else if (std::find(unreachable.begin(), unreachable.end(), c) == unreachable.end())
                set.Add(chords[c]);
        }
        chords.swap(waiting);
    }
    return true;
}

bool RouteFinder::Close() {
    // The unreached routes are reported even when the file failed, but the result tells of the
    // file alone.
    bool ok = m_file.Close();
    if (!ok) WriteFileError(m_file);
    if (!m_unreached.empty()) {
        std::string list;
        // The message names at most 20 routes: with 23 it lists 20 and "...", while the count
        // still says 23.
        for (size_t i = 0; i < m_unreached.size() && i < 20; ++i) list += "\n" + m_unreached[i];
        if (m_unreached.size() > 20) list += "\n...";
        vemo::ShowMessage(vemo::FormatText("%d条线路的两端之间没有通路，未写入线路文件:%s",
                                           static_cast<int>(m_unreached.size()), list.c_str()),
                          m_title);
    }
    return ok;
}

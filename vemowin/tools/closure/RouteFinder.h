// Writing a closure route file (.cli or .gci) from the sides of a network:
// traverses between known points first ("%d,DX"), then one closed loop per
// chord of a spanning tree ("%d,DBX"), each followed by its point names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "vemodll/Progress.h"
#include "vemowin/data/Edge.h"

struct RouteNetwork {
    int points = 0;
    int known = 0;  // points 0 .. known-1 are known points
    const std::vector<std::string>* names = nullptr;
    std::vector<CEdge> pathSides;      // the sides traverse paths run along
    std::vector<CEdge> distinctSides;  // one side per pair of joined points
    std::vector<CEdge> candidates;     // the sides the tree and the loops are built from
};

// The sense of a loop given in path order: 1 keeps it, -1 reverses it.
using LoopDirection = std::function<int(const std::vector<int>& loop)>;

class RouteFinder {
public:
    // title and texts: what the progress window shows while each phase runs.
    RouteFinder(const RouteNetwork& network, vemo::Progress& progress, std::string title);

    // Opens the route file (created anew); false after the failure was reported.
    bool Open(const std::string& path);
    // Traverses for the pairs of representatives whose first member is among
    // the first maxOpeners (0: all).
    void FindTraverses(const std::string& text, int maxOpeners);
    // Loops; false when the user cancelled (the routes so far are kept).
    bool FindCloseCircles(const std::string& text, const LoopDirection& direction);
    // Puts the route file in place and reports the routes that could not be
    // formed; false when the file could not be written.
    bool Close();

private:
    void WriteRoute(int number, const char* kind, const std::vector<int>& points);
    void WriteNames(const std::vector<int>& points);
    int OrientingKnownPoint(int end) const;

    const RouteNetwork& m_network;
    vemo::Progress& m_progress;
    std::string m_title;
    vemo::CTextWriter m_file;
    std::vector<std::string> m_unreached;  // "A-B" for every route without a path
};

// Fixing one point from its lines of position. Every pair of lines (and
// every set of three of the point's own directions) that meets gives a place
// the point may have; the place that the most lines agree with is taken, and
// fitted to them by least squares. So one bad observation among several is
// outvoted instead of deciding where the point goes, and a place that only
// two lines give is taken only when nothing else could tell it wrong: when
// two such lines meet twice and nothing decides between the two places, the
// point is not placed but named as undecided.
#pragma once

#include <vector>

#include "vemodll/ApproxLines.h"

namespace vemo::approx {

// The most lines a point is fixed from (those of its best-placed points).
inline constexpr int kMostLinesFixed = 64;

struct FixOptions {
    bool twoDistances = true;  // two circles alone may place the point
    int side = -1;             // a decided choice between two places: 0 or 1, -1 none
};

struct PointFix {
    enum class Kind {
        None,      // no two lines meet
        Ready,     // a place most lines agree with, or the only one two lines give
        Conflict,  // three or more lines and no place that more than two agree with
        Mirror     // two places that fit equally well, and nothing to choose between them
    } kind = Kind::None;
    PlanePoint at;                 // Ready, Conflict: the place; Mirror: the first of the two
    PlanePoint other;              // Mirror: the second, (x, y) after the first
    double error = 0.0;            // metres: standard error of `at`
    PlaceEllipse ellipse;          // the same by direction
    bool checked = false;          // Ready: lines beyond the two that fix it agree with it
    int depth = 0;                 // placings its place rests on: one more than its lines' bases
    int parent = -1;               // the one point all the lines it agrees with start from
    std::vector<int> disagreeing;  // observations whose lines miss `at`
    // Ready but not checked: the observations of the lines that fix it;
    // Conflict: those of all its lines. What it rests on unchecked.
    std::vector<int> resting;
};

// Fixes the point from its lines (at most kMostLinesFixed) and the triangles
// of the user's file that hold it (lines: in an order that does not depend
// on the file's station order; their circles about a triangle's corners are
// its distances).
PointFix FixPoint(const std::vector<Line>& lines, const std::vector<TriangleBase>& triangles,
                  const FixOptions& options);

// Standard error (metres) of a point at p fixed by the given lines alone, by
// least squares; infinite when they do not fix it.
double FitError(PlanePoint p, const std::vector<Line>& lines);

}  // namespace vemo::approx

// The points the sweeps of the approximate-coordinate computation must look
// at again. A sweep that found nothing to do for a point finds nothing again
// until the status of that point, of a point it observes or of a point that
// observes it changes, or a local group is opened, merged or rescaled; the
// sweeps visit only the points marked since, in index order, so a pass costs
// what changed rather than the whole network.
#pragma once

#include <set>

namespace vemo::approx {

class CChangedPoints {
public:
    // Every point of the record handed over.
    void MarkAll();
    // A point whose status changed: the point, its targets and its observers.
    void MarkStatusChanged(int p);
    // The sweep found nothing to do for p.
    void Done(int p) { m_points.erase(p); }
    // The first marked point after the given index (-1 to start); -1 when none.
    int Next(int after) const;
    void Clear() { m_points.clear(); }

private:
    std::set<int> m_points;
};

CChangedPoints& ChangedPoints();

}  // namespace vemo::approx

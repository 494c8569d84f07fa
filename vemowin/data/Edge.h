// One side between two points of a network, as the file ordering and the
// closure route search keep them.
#pragma once

#include <cstdint>

struct CEdge {
    int nFrom = 0;        // index of the first point (the station of a direction)
    int nTo = 0;          // index of the second point (the target)
    double dValue = 0.0;  // the observation carried along (radians, metres, or 0)

    int Set(int from, int to, double value) {
        nFrom = from;
        nTo = to;
        dValue = value;
        return 1;
    }
};

// True when the two sides join the same two points, in either direction.
inline bool IsSameEdge(const CEdge& a, const CEdge& b) {
    return (a.nFrom == b.nFrom || a.nFrom == b.nTo) && (a.nTo == b.nFrom || a.nTo == b.nTo);
}

// A key for the unordered pair of points a side joins, for hashed lookups of
// "the same side".
inline uint64_t SideKey(int a, int b) {
    uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// The stations of a plane-height raw file (.PG0) as the conversion collects
// them: each station's directions, slope distances and zenith angles, the
// last group that holds a target giving its value.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vemowin/tools/convert/FieldBookRecord.h"

namespace vemo {

// Lines of the raw file's header.
inline constexpr int kFieldBookHeaderLines = 14;

struct FieldBookDirection {
    std::string target;
    double degrees = 0.0;  // decimal degrees
};

struct FieldBookDistance {
    std::string target;
    double slope = 0.0;  // metres as measured
    float pressure = 0.0f;
    float temperature = 0.0f;  // °C
    // Filled when the station is written.
    bool reduced = false;
    bool written = false;
    double horizontal = 0.0;        // metres
    double heightDifference = 0.0;  // metres
};

struct FieldBookZenith {
    std::string target;
    double degrees = 0.0;       // decimal degrees
    double targetHeight = 0.0;  // metres, reduced to the first zenith group's instrument height
};

struct FieldBookStation {
    std::string name;  // as in the first group of the station
    std::vector<FieldBookDirection> directions;
    std::vector<FieldBookDistance> distances;
    std::vector<FieldBookZenith> zeniths;
    double instrumentHeight = 0.0;  // metres, from the first zenith group
    bool zenithSeen = false;
    bool sortDirections = false;  // a later direction group met earlier directions
};

// Pressure and temperature packed into one field-book value.
void UnpackPressureTemperature(double packed, float& pressure, float& temperature);

// Collects the stations of the records after the header, in the order of each
// station's first group header that is directly followed by an observation
// record; every later group of the same station (names compared without
// regard to case) is applied in file order. onGroup is called before each
// group with the station, its 1-based number and the header's record index.
std::vector<FieldBookStation> CollectFieldBookStations(
    const std::vector<FieldBookRecord>& records,
    const std::function<void(const FieldBookStation&, int, size_t)>& onGroup);

}  // namespace vemo

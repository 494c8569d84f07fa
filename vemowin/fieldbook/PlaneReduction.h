// The derived columns of the plane record books: the decoded data record,
// the directions' 2C, mean and reduced directions and closing differences,
// the distance means, the zenith distances and index errors, and the
// station's results joined by target.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vemowin/fieldbook/PlaneFieldBook.h"

namespace vemo {

// Degrees, minutes and seconds of a decimal-degree value, each part truncated
// toward zero (a negative value has negative parts). With carry, seconds
// within 0.05 of 60 become 0 and raise the minute, and a minute that then
// reaches 60 raises the degree.
struct Dms {
    int degrees = 0;
    int minutes = 0;
    double seconds = 0;
};
Dms SplitDms(double degrees, bool carry);

// A packed time pair HMM.HHMM: start hour, start minute, end hour, end minute.
struct TimePair {
    int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
};
TimePair SplitTimes(const std::string& text);

// Four-digit year of a stored year: below 20 it is 2000 + y, below 100
// 1900 + y, otherwise the year itself.
int FourDigitYear(int year);

struct PlaneSetData {
    std::string weather;  // 天气
    std::string imaging;  // 呈象
    std::string observer;
    std::string recorder;
    TimePair times;
    int year = 0, month = 0, day = 0;
    std::string station;
    double instrumentHeight = 0;  // metres
};
// Decodes a set's data record with the cover's name lists.
PlaneSetData DecodeSetData(const PlaneSet& set, const PlaneCover& cover);

// One target of one round of a direction or zenith set. Angles in decimal
// degrees.
struct PlaneAngleTarget {
    std::string name;
    double left1 = 0, left2 = 0, leftMean = 0;
    double right1 = 0, right2 = 0, rightMean = 0;
    // Directions: 2C, mean direction, reduced direction.
    // Zenith distances: index error, zenith distance (third unused).
    double derived1 = 0, derived2 = 0, derived3 = 0;
};

struct PlaneDirectionRound {
    // The targets in order; with a closing pointing (more than three
    // targets) the last one is the closing pointing on the first target.
    std::vector<PlaneAngleTarget> targets;
    bool closing = false;
    double closingLeft = 0, closingRight = 0;  // arc seconds
};

struct PlaneDistanceTarget {
    std::string name;
    double readings[4] = {0, 0, 0, 0};  // metres, 0 or less means none
    std::optional<double> mean;         // of the positive readings
};
struct PlaneDistanceRound {
    std::vector<PlaneDistanceTarget> targets;
};

struct PlaneZenithRound {
    std::vector<PlaneAngleTarget> targets;
};

// Pointings per half round of a direction set: the targets plus the closing
// pointing when there are more than three.
int DirectionPointings(int targets);
// Targets per round of a distance set: records while value 1 div 100 stays
// that of the first, halved.
int DistanceTargets(const PlaneSet& set);
// The observation records a set of its kind needs.
size_t NeededObservations(const PlaneSet& set);

std::vector<PlaneDirectionRound> ReduceDirections(const PlaneSet& set);
std::vector<PlaneDistanceRound> ReduceDistances(const PlaneSet& set);
std::vector<PlaneZenithRound> ReduceZeniths(const PlaneSet& set);

// The millimetres of a reading: the thousandths after the whole metres,
// rounded.
int Millimetres(double metres);

// Pressure (mmHg) and temperature (degrees) packed in a distance result.
void UnpackWeather(double packed, double& pressure, double& temperature);

// One row of a station's result table.
struct PlaneResultRow {
    enum Kind { Direction, Distance, Zenith } kind = Direction;
    std::string name;
    std::optional<double> direction;  // decimal degrees
    std::optional<double> slopeDistance, pressure, temperature;
    std::optional<double> targetHeight, zenith;
};
// Direction rows sorted by direction, each with the first distance and
// zenith result of its target (names compared upper-cased, and printed so);
// then the distance results no direction took, each with its zenith result;
// then the zenith results left over.
std::vector<PlaneResultRow> StationResultRows(const PlaneStationResults& results);

}  // namespace vemo

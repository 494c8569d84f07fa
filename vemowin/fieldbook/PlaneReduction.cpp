/*
 * Computes the values a plane record book prints from the sets and results read from the field
 * book. The Reduce functions split a set's flat observation list into rounds, and each first
 * checks NeededObservations, because the indexing that follows has no bounds checks of its own.
 * Directions and zeniths share Pointings, which pairs the two faces, while distances are paired
 * record by record. StationResultRows works on the adjusted results instead and merges the three
 * lists into rows by target name. Angles are decimal degrees until SplitDms divides them.
 */
#include "vemowin/fieldbook/PlaneReduction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/TextFormat.h"

namespace vemo {
namespace {

// Into [0, 360) degrees.
double Normalised(double degrees) {
    // fmod keeps the sign of its argument, so negative angles are lifted by 360. A tiny negative
    // value can round to exactly 360 in that step, which the last line turns into 0.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d >= 360.0 ? d - 360.0 : d;
}

// A difference of directions into (-180, 180] degrees.
double Wrapped(double degrees) {
    // 359.9 becomes -0.1, while exactly 180 stays positive.
    double d = Normalised(degrees);
    return d > 180.0 ? d - 360.0 : d;
}

// Mean of two readings of one pointing, which may straddle zero.
double ReadingMean(double r1, double r2) {
    // Readings 359.999 and 0.001 would average to 180. The second branch adds half of the short
    // way round, 0.001, to the first reading and gets 0.
    if (std::fabs(r1 - r2) <= 180.0) return (r1 + r2) / 2;
    return Normalised(r1 + Wrapped(r2 - r1) / 2);
}

// The face-left and face-right pointings of one round: targets records of
// each face from first on.
std::vector<PlaneAngleTarget> Pointings(const PlaneSet& set, size_t first, int targets) {
    // One round holds all its face-left records, then all its face-right records in the same
    // target order. With 3 targets and first = 6, the left records are 6 to 8 and the right ones 9
    // to 11.
    std::vector<PlaneAngleTarget> round(targets);
    for (int t = 0; t < targets; ++t) {
        const PlaneRecord& left = set.observations[first + t];
        const PlaneRecord& right = set.observations[first + targets + t];
        PlaneAngleTarget& p = round[t];
        p.name = right.Name();
        p.left1 = left.Value(2);
        p.left2 = left.Value(3);
        p.leftMean = ReadingMean(p.left1, p.left2);
        p.right1 = right.Value(2);
        p.right2 = right.Value(3);
        p.rightMean = ReadingMean(p.right1, p.right2);
    }
    return round;
}

// 2C and the mean direction of a pointing.
void TwoCAndMean(PlaneAngleTarget& p) {
    // The right mean is turned by 180 to compare with the left. Left 0.001 and right 179.999 give
    // 0.001 and 359.999; the larger drops by 360 to -0.001, so 2C is 0.002 and the mean 0. Without
    // that step 2C would be near -360.
    double left = p.leftMean;
    double right = p.rightMean >= 180.0 ? p.rightMean - 180.0 : p.rightMean + 180.0;
    if (std::fabs(left - right) > 350.0) {
        if (left > 350.0)
            left -= 360.0;
        else
            right -= 360.0;
    }
    p.derived1 = left - right;
    p.derived2 = Normalised((left + right) / 2);
}

}  // namespace

// With carry, seconds within 0.05 of 60 roll over into minutes and then degrees: 29.99999 splits
// into 29, 59 and 59.964, and becomes 30, 0, 0. The minutes test must follow the seconds test,
// which may have just raised them to 60.
Dms SplitDms(double degrees, bool carry) {
    Dms dms;
    dms.degrees = TruncatedInt(degrees);
    double minutes = (degrees - dms.degrees) * 60.0;
    dms.minutes = TruncatedInt(minutes);
    dms.seconds = (minutes - dms.minutes) * 60.0;
    if (carry) {
        if (std::fabs(dms.seconds - 60.0) <= 0.05) {
            dms.seconds = 0;
            ++dms.minutes;
        }
        if (dms.minutes == 60) {
            dms.minutes = 0;
            ++dms.degrees;
        }
    }
    return dms;
}

// The start time is before the decimal point and the end time after it: 830.0915 gives 8:30 and
// 9:15. The small additions keep a fraction stored slightly low, such as 0.09149999, from
// truncating to minute 14.
TimePair SplitTimes(const std::string& text) {
    double v = LeadingNumber(text);
    long a = TruncatedInt(v);
    TimePair t;
    t.startHour = static_cast<int>(a / 100);
    t.startMinute = TruncatedInt(a - t.startHour * 100 + 0.000001);
    double f = (v - a + 0.000001) * 100;
    float single = static_cast<float>(f);
    t.endHour = TruncatedInt(f);
    t.endMinute = TruncatedInt((single - t.endHour + 0.000001) * 100);
    return t;
}

// 5 becomes 2005 and 98 becomes 1998; values from 100 up pass unchanged.
int FourDigitYear(int year) {
    if (year < 20) return 2000 + year;
    if (year < 100) return 1900 + year;
    return year;
}

PlaneSetData DecodeSetData(const PlaneSet& set, const PlaneCover& cover) {
    PlaneSetData d;
    struct Sky {
        long code;
        const char *weather, *imaging;
    };
    static const Sky kSkies[] = {{12, "晴", "一般"},
                                 {21, "多云", "清晰"},
                                 {22, "多云", "一般"},
                                 {31, "阴", "清晰"},
                                 {32, "阴", "一般"}};
    long code = std::strtol(set.data.Name().c_str(), nullptr, 10);
    // These defaults stand for codes that are not in the table.
    d.weather = "晴", d.imaging = "清晰";
    for (const Sky& sky : kSkies)
        if (sky.code == code) d.weather = sky.weather, d.imaging = sky.imaging;
    // 203 means observer 2 and recorder 3. A number outside 1 to 4 prints as a blank and is never
    // used as an index into the cover's names.
    long people = set.data.WholeValue(3);
    long observer = people / 100, recorder = people % 100;
    d.observer = observer >= 1 && observer <= 4 ? cover.observers[observer - 1] : " ";
    d.recorder = recorder >= 1 && recorder <= 4 ? cover.recorders[recorder - 1] : " ";
    d.times = SplitTimes(set.data.fields[2]);
    // The date is packed as year.MMDD: 98.0507 gives year 98, month 5 and day 7. The added 0.0001
    // makes up for binary rounding before truncation.
    double date = set.data.Value(1);
    int year = TruncatedInt(date);
    double g = (date - year) * 100;
    float single = static_cast<float>(g);
    d.month = TruncatedInt(g + 0.0001);
    d.day = TruncatedInt((single - d.month + 0.0001) * 100);
    d.year = FourDigitYear(year);
    d.station = set.header.Name();
    d.instrumentHeight = set.InstrumentHeight();
    return d;
}

// With more than three targets the round ends by sighting the first one again, so 4 targets need 5
// pointings and 3 need 3.
int DirectionPointings(int targets) {
    return targets > 3 ? targets + 1 : targets;
}

// Counts the leading records whose field 1 has the same hundreds, at two records per target.
// Values 101 to 106 followed by 201 give 3 targets. The count comes from the observations, not
// from the header's target number.
int DistanceTargets(const PlaneSet& set) {
    if (set.observations.empty()) return 0;
    int group = TruncatedInt(set.observations.front().Value(1)) / 100;
    size_t n = 0;
    while (n < set.observations.size() && TruncatedInt(set.observations[n].Value(1)) / 100 == group)
        ++n;
    return static_cast<int>(n / 2);
}

// A direction header of 10204 has 2 rounds of 4 targets, hence 2 * 2 * 5 = 20 records. Negative
// counts are clamped to 0, as they would become huge when converted to size_t. This must agree
// with the indexing in the Reduce functions.
size_t NeededObservations(const PlaneSet& set) {
    size_t rounds = static_cast<size_t>(std::max(set.Rounds(), 0));
    switch (set.Kind()) {
        case kPlaneDirections:
            return 2 * rounds * DirectionPointings(std::max(set.Targets(), 0));
        case kPlaneDistances:
            return 2 * rounds * DistanceTargets(set);
        case kPlaneZeniths:
            return 2 * rounds * std::max(set.Targets(), 0);
        default:
            return 0;
    }
}

std::vector<PlaneDirectionRound> ReduceDirections(const PlaneSet& set) {
    int pointings = DirectionPointings(set.Targets());
    std::vector<PlaneDirectionRound> rounds;
    if (set.observations.size() < NeededObservations(set)) return rounds;
    for (int r = 0; r < set.Rounds(); ++r) {
        PlaneDirectionRound round;
        round.targets = Pointings(set, size_t(2 * r * pointings), pointings);
        // A set with no targets still yields its rounds, but front() and back() below need at
        // least one element.
        if (round.targets.empty()) {
            rounds.push_back(round);
            continue;
        }
        for (PlaneAngleTarget& p : round.targets) TwoCAndMean(p);
        PlaneAngleTarget& first = round.targets.front();
        PlaneAngleTarget& last = round.targets.back();
        round.closing = pointings > 3;
        double reference = first.derived2;
        // A closing pointing across zero: the reference lies between the two.
        if (round.closing && std::fabs(first.derived2 - last.derived2) > 2.0)
            reference = Normalised(first.derived2 + Wrapped(last.derived2 - first.derived2) / 2);
        // The first target is set to exactly 0, since a reference between two pointings would
        // leave it a small remainder. Others are wrapped: 5.5 against a reference of 10.5 gives
        // 355.
        for (size_t t = 0; t < round.targets.size(); ++t)
            round.targets[t].derived3 =
                t == 0 ? 0.0 : Normalised(round.targets[t].derived2 - reference);
        if (round.closing) {
            // Closing error of each face in arc seconds, last minus first. Wrapping makes 359.9999
            // to 0.0001 come out as 0.72 and not as nearly a full circle.
            round.closingLeft = Wrapped(last.leftMean - first.leftMean) * 3600.0;
            round.closingRight = Wrapped(last.rightMean - first.rightMean) * 3600.0;
        }
        rounds.push_back(std::move(round));
    }
    return rounds;
}

std::vector<PlaneZenithRound> ReduceZeniths(const PlaneSet& set) {
    int targets = set.Targets();
    std::vector<PlaneZenithRound> rounds;
    if (set.observations.size() < NeededObservations(set)) return rounds;
    for (int r = 0; r < set.Rounds(); ++r) {
        PlaneZenithRound round;
        round.targets = Pointings(set, size_t(2 * r * targets), targets);
        for (PlaneAngleTarget& p : round.targets) {
            // The two faces of a zenith angle add up to 360, so half the excess is the index
            // error. Left 90.002 and right 270.000 give an index error of 0.001 and a zenith of
            // 90.001.
            p.derived1 = (p.leftMean + p.rightMean - 360.0) / 2;
            p.derived2 = (p.leftMean - p.rightMean + 360.0) / 2;
        }
        rounds.push_back(std::move(round));
    }
    return rounds;
}

std::vector<PlaneDistanceRound> ReduceDistances(const PlaneSet& set) {
    int targets = DistanceTargets(set);
    std::vector<PlaneDistanceRound> rounds;
    if (set.observations.size() < NeededObservations(set)) return rounds;
    for (int r = 0; r < set.Rounds(); ++r) {
        PlaneDistanceRound round;
        for (int t = 0; t < targets; ++t) {
            // A target's two records are adjacent, unlike the face blocks of Pointings. With 3
            // targets, round 1 and target 2 (both from 0) use records 10 and 11.
            const PlaneRecord& a = set.observations[size_t(2 * (r * targets + t))];
            const PlaneRecord& b = set.observations[size_t(2 * (r * targets + t) + 1)];
            PlaneDistanceTarget target;
            target.name = a.Name();
            target.readings[0] = a.Value(2);
            target.readings[1] = a.Value(3);
            target.readings[2] = b.Value(2);
            target.readings[3] = b.Value(3);
            // Readings of zero or below are left out: 100.002, 100.004, 0 and 0 average to
            // 100.003. With none left, mean keeps its initial value.
            double sum = 0;
            int count = 0;
            for (double x : target.readings)
                if (x > 0) sum += x, ++count;
            if (count > 0) target.mean = sum / count;
            round.targets.push_back(std::move(target));
        }
        rounds.push_back(std::move(round));
    }
    return rounds;
}

// Only the part after the whole metres, rounded to the nearest: 12.3456 gives 346.
int Millimetres(double metres) {
    return TruncatedInt((metres - TruncatedInt(metres)) * 1000 + 0.5);
}

void UnpackWeather(double packed, double& pressure, double& temperature) {
    double tenths = packed * 10;
    double whole = std::trunc(tenths);
    pressure = whole * 0.1;
    temperature = (tenths - whole) * 100;
}

// Directions come first, in ascending order, then distances without a direction, then zeniths
// matched to neither. Directions A, B, distances B, C and zeniths C, D give rows A, B, C, D, with
// C carrying both distance and zenith.
std::vector<PlaneResultRow> StationResultRows(const PlaneStationResults& results) {
    std::vector<PlaneDirectionResult> directions = results.directions;
    // A stable sort keeps equal directions in the order they were recorded.
    std::stable_sort(directions.begin(), directions.end(),
                     [](const auto& a, const auto& b) { return a.direction < b.direction; });
    std::vector<bool> distanceUsed(results.distances.size()), zenithUsed(results.zeniths.size());
    // Takes the first unused entry of that name, or gives -1. Only the list's names are
    // upper-cased here, so the name passed in must be already. Marking entries lets a repeated
    // target receive its second distance or zenith.
    auto take = [](const auto& list, std::vector<bool>& used, const std::string& name) -> int {
        for (size_t i = 0; i < list.size(); ++i)
            if (!used[i] && ToUpperAscii(list[i].name) == name) {
                used[i] = true;
                return static_cast<int>(i);
            }
        return -1;
    };
    // row.name must be set before this is called, as it is the search key.
    auto addZenith = [&](PlaneResultRow& row) {
        int z = take(results.zeniths, zenithUsed, row.name);
        if (z < 0) return;
        row.targetHeight = results.zeniths[z].targetHeight;
        row.zenith = results.zeniths[z].zenith;
    };
    auto addDistance = [&](PlaneResultRow& row, const PlaneDistanceResult& d) {
        double pressure = 0, temperature = 0;
        UnpackWeather(d.packedWeather, pressure, temperature);
        row.slopeDistance = d.slopeDistance;
        row.pressure = pressure;
        row.temperature = temperature;
    };

    std::vector<PlaneResultRow> rows;
    for (const PlaneDirectionResult& d : directions) {
        PlaneResultRow row;
        row.name = ToUpperAscii(d.name);
        row.direction = d.direction;
        int k = take(results.distances, distanceUsed, row.name);
        if (k >= 0) addDistance(row, results.distances[k]);
        addZenith(row);
        rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < results.distances.size(); ++i) {
        if (distanceUsed[i]) continue;
        distanceUsed[i] = true;
        PlaneResultRow row;
        row.kind = PlaneResultRow::Distance;
        row.name = ToUpperAscii(results.distances[i].name);
        addDistance(row, results.distances[i]);
        addZenith(row);
        rows.push_back(std::move(row));
    }
    // This runs last because both loops above claim zeniths through addZenith; what remains has no
    // other row.
    for (size_t i = 0; i < results.zeniths.size(); ++i) {
        if (zenithUsed[i]) continue;
        PlaneResultRow row;
        row.kind = PlaneResultRow::Zenith;
        row.name = ToUpperAscii(results.zeniths[i].name);
        row.targetHeight = results.zeniths[i].targetHeight;
        row.zenith = results.zeniths[i].zenith;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vemo

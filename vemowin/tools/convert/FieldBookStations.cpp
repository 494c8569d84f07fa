#include "vemowin/tools/convert/FieldBookStations.h"

#include <cctype>
#include <cmath>
#include <unordered_map>

#include "platform/TextFormat.h"

namespace vemo {
namespace {

// A group's kind ('4' directions, '5' distances, '6' zenith angles) and the
// number of its observation records: the first and fifth digits of the
// header's second value printed as a whole number.
struct GroupCode {
    char kind = 0;
    int count = 0;
};

GroupCode ReadGroupCode(double value) {
    const std::string text = FormatText("%.0f", value);
    GroupCode code;
    code.kind = text.empty() ? 0 : text[0];
    if (text.size() >= 5 && std::isdigit(static_cast<unsigned char>(text[4])))
        code.count = text[4] - '0';
    return code;
}

// The entry of a target: in the station's first group of a kind every record
// is a new entry; in later groups a target already held (without regard to
// case) is updated in place.
template <class Entry>
Entry& EntryFor(std::vector<Entry>& table, bool hadEntries, const std::string& target) {
    if (hadEntries) {
        const std::string key = ToUpperAscii(target);
        for (Entry& entry : table)
            if (ToUpperAscii(entry.target) == key) return entry;
    }
    table.push_back(Entry{});
    table.back().target = target;
    return table.back();
}

// Applies the group whose header is records[h] to its station.
void ApplyGroup(const std::vector<FieldBookRecord>& records, size_t h, FieldBookStation& station) {
    const FieldBookRecord& header = records[h];
    const GroupCode code = ReadGroupCode(header.value2);
    const bool hadDirections = !station.directions.empty();
    const bool hadDistances = !station.distances.empty();
    const bool hadZeniths = !station.zeniths.empty();
    // Target heights of later zenith groups are referred to the instrument
    // height of the first.
    double heightChange = 0.0;
    if (code.kind == '6') {
        if (!station.zenithSeen) {
            station.instrumentHeight = header.value1;
            station.zenithSeen = true;
        } else {
            heightChange = header.value1 - station.instrumentHeight;
        }
    }
    if (code.kind == '4' && hadDirections) station.sortDirections = true;
    for (int n = 0; n < code.count; ++n) {
        const size_t r = h + 1 + n;
        if (r >= records.size() || records[r].code != 0) break;
        const FieldBookRecord& obs = records[r];
        if (code.kind == '4') {
            EntryFor(station.directions, hadDirections, obs.name).degrees = obs.value1;
        } else if (code.kind == '5') {
            FieldBookDistance& d = EntryFor(station.distances, hadDistances, obs.name);
            d.slope = obs.value2;
            UnpackPressureTemperature(obs.value1, d.pressure, d.temperature);
        } else if (code.kind == '6') {
            FieldBookZenith& z = EntryFor(station.zeniths, hadZeniths, obs.name);
            z.degrees = obs.value3;
            z.targetHeight = obs.value1 - heightChange;
        }
    }
}

}  // namespace

void UnpackPressureTemperature(double packed, float& pressure, float& temperature) {
    // Values from 9000 on carry a temperature below zero.
    const bool belowZero = packed >= 9000.0;
    if (belowZero) packed -= 9000.0;
    const double p = std::floor(packed * 10.0) * 0.1;
    pressure = static_cast<float>(p);
    temperature = static_cast<float>((packed - p) * (belowZero ? -1000.0 : 1000.0));
}

std::vector<FieldBookStation> CollectFieldBookStations(
    const std::vector<FieldBookRecord>& records,
    const std::function<void(const FieldBookStation&, int, size_t)>& onGroup) {
    std::vector<FieldBookStation> stations;
    std::unordered_map<std::string, size_t> byName;  // upper-case name → station
    for (size_t h = kFieldBookHeaderLines; h < records.size(); ++h) {
        if (records[h].code != kGroupHeaderCode) continue;
        const std::string key = ToUpperAscii(records[h].name);
        auto found = byName.find(key);
        if (found == byName.end()) {
            // A station begins at its first header that is followed by an
            // observation; a header without one before it is passed over.
            const bool followed = h + 1 < records.size() && records[h + 1].code == 0;
            if (!followed) continue;
            found = byName.emplace(key, stations.size()).first;
            stations.push_back(FieldBookStation{});
            stations.back().name = records[h].name;
        }
        FieldBookStation& station = stations[found->second];
        if (onGroup) onGroup(station, static_cast<int>(found->second) + 1, h);
        ApplyGroup(records, h, station);
    }
    return stations;
}

}  // namespace vemo

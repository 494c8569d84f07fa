/*
 * Converts a .PG0 field book into a plane file and a levelling file. ConvertFieldBookData parses
 * every line, reads the constants from the header, gathers the groups into stations and then
 * writes station by station. WriteFieldBookStation first reduces the distances, then uses the
 * reduced and written marks on each one to decide what goes out and to keep it from going out
 * twice. Both outputs are put in place only at the end.
 */
#include "vemowin/tools/convert/FieldBookConvert.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/convert/ConvertOutput.h"
#include "vemowin/tools/convert/SlopeReduction.h"

namespace vemo {
namespace {

// Direction standard deviation of an instrument class (the whole part of
// the value as written, taken as a double so that a garbled value far
// outside the int range is still the number it is), arc seconds.
double ClassSigma(double instrumentClass) {
    // A class of 3.7 counts as 3 and gives 1.8; a class without an entry below, such as 5.9, gives
    // its whole part, 5.
    const double whole = std::trunc(instrumentClass) + 0.0;  // -0 is 0
    if (whole == 2.0) return 1.0;
    if (whole == 3.0) return 1.8;
    if (whole == 4.0) return 2.5;
    return whole;
}

// Returns the first entry whose name matches without regard to case, or null. The pointer refers
// into the table and holds only while the table does not grow.
template <class Entry>
Entry* FindTarget(std::vector<Entry>& table, const std::string& target) {
    const std::string key = ToUpperAscii(target);
    for (Entry& entry : table)
        if (ToUpperAscii(entry.target) == key) return &entry;
    return nullptr;
}

// Reduces every distance of at least 0.1 m with the zenith angle and target
// height of the zenith target of the same name (horizontal and 0 without one).
void ReduceDistances(FieldBookStation& station, const FieldBookConstants& c) {
    for (FieldBookDistance& d : station.distances) {
        // A distance skipped here keeps reduced false, which keeps it out of both files.
        if (d.slope < 0.1) continue;
        const FieldBookZenith* zenith = FindTarget(station.zeniths, d.target);
        // Returns the horizontal distance and stores the height difference through the pointer.
        // Without a zenith entry, 90 degrees and a target height of 0 stand in.
        d.horizontal = ReduceFieldBookSlopeDistance(
            d.slope, zenith ? zenith->degrees : 90.0, d.pressure, d.temperature, c.meteoConstant,
            c.meteoPressure, c.addConstant, c.multConstant, c.refraction,
            static_cast<float>(station.instrumentHeight),
            static_cast<float>(zenith ? zenith->targetHeight : 0.0), &d.heightDifference, 0.0f);
        d.reduced = true;
    }
}

}  // namespace

// Uses records 0, 1 and 7, so the caller must have checked the length of the header first.
FieldBookConstants ReadFieldBookConstants(const std::vector<FieldBookRecord>& header) {
    FieldBookConstants c;
    c.directionSigma = ClassSigma(header[0].value1);
    c.refraction = static_cast<float>(header[0].value3);
    c.addConstant = static_cast<float>(header[1].value2);
    c.multConstant = static_cast<float>(header[1].value3);
    c.meteoConstant = static_cast<float>(header[7].value2);
    c.meteoPressure = static_cast<float>(header[7].value3);
    return c;
}

int WriteFieldBookStation(FieldBookStation& station, const FieldBookConstants& constants,
                          CTextWriter& in2, CTextWriter& in1) {
    // Has to come first: the writing below relies on the horizontal distances, height differences
    // and reduced marks set here.
    ReduceDistances(station, constants);
    if (station.directions.empty() && station.distances.empty()) return 0;
    const std::string name = ToUpperAscii(station.name);
    in2.Printf("%s\n", name.c_str());
    auto& directions = station.directions;
    // The flag is set when a station gets a second group of directions, whose new targets are
    // appended at the end of the table. With a single group the order of observation is kept.
    if (station.sortDirections && directions.size() > 1)
        std::stable_sort(directions.begin(), directions.end(),
                         [](const auto& a, const auto& b) { return a.degrees < b.degrees; });
    int levelLines = 0;
    // Writes one distance to both files, with the slope distance in kilometres in the levelling
    // file (250 m as 0.250). Marking it written keeps the second pass from repeating it.
    auto writeDistance = [&](FieldBookDistance& d) {
        const std::string target = ToUpperAscii(d.target);
        in2.Printf("%s,S,%.4f\n", target.c_str(), d.horizontal);
        in1.Printf("%s,%s,%.4f,%.3f\n", name.c_str(), target.c_str(), d.heightDifference,
                   d.slope * 0.001);
        d.written = true;
        ++levelLines;
    };
    // A station with a single direction has no angle to give: its
    // directions are left out, its distances still written.
    if (directions.size() > 1 && directions[1].degrees > 0.00001) {
        // The condition above also leaves out the directions when the second one is not above
        // 0.00001 degrees.
        for (const FieldBookDirection& direction : directions) {
            // Works on a copy because DegreeToDms converts in place.
            double dms = direction.degrees;
            DegreeToDms(&dms);
            in2.Printf("%s,L,%.5f\n", ToUpperAscii(direction.target).c_str(), dms);
            for (FieldBookDistance& d : station.distances) {
                // Each direction takes at most one distance, the first unwritten one of its
                // target. A horizontal distance of 0.08 m is passed over here and left to the
                // final loop.
                if (d.written || !d.reduced || d.horizontal <= 0.1) continue;
                if (ToUpperAscii(d.target) != ToUpperAscii(direction.target)) continue;
                writeDistance(d);
                break;
            }
        }
    }
    // Picks up what no direction claimed: distances to targets without a direction, repeated ones,
    // and all of them when the directions were left out.
    for (FieldBookDistance& d : station.distances)
        if (!d.written && d.reduced && d.horizontal > 0.0) writeDistance(d);
    return levelLines;
}

std::vector<std::string> ConvertFieldBookData(Progress& progress, const std::string& rawPath,
                                              const std::string& base, double edmConstant,
                                              double edmScale) {
    std::vector<std::string> lines;
    if (!ReadRawFile(rawPath, lines)) return {};
    // ReadFieldBookConstants indexes the header without checking, so a short file must stop here.
    if (lines.size() < kFieldBookHeaderLines) {
        ShowMessage(FormatText("文件：%s\n文件头不完整，应有%d行，只有%d行!", rawPath.c_str(),
                               kFieldBookHeaderLines, static_cast<int>(lines.size())),
                    kAppTitle, MsgIcon::Warning);
        return {};
    }
    std::vector<FieldBookRecord> records(lines.size());
    // Every line is parsed before an output is opened, so one bad line, even a blank one, ends the
    // conversion with its number counted from 1.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (ParseFieldBookRecord(lines[i], records[i])) continue;
        ShowMessage(RawLineErrorText(static_cast<int>(i) + 1), kAppTitle, MsgIcon::Warning);
        return {};
    }
    const FieldBookConstants constants = ReadFieldBookConstants(records);

    std::vector<FieldBookStation> stations;
    {
        ProgressScope scope(progress, "正在进行数据转换", 0, static_cast<int>(records.size()));
        stations = CollectFieldBookStations(
            records, [&scope](const FieldBookStation& station, int number, size_t record) {
                // The number is the station's place in order of first appearance, so a later group
                // of the same station shows the same number again.
                scope.SetText(FormatText("测站名: %s   顺序:%4d", station.name.c_str(), number));
                scope.Advance(static_cast<int>(record));
            });
    }

    const std::string in2Path = base + ".in2", in1Path = base + ".in1";
    COutputFile in2, in1;
    if (!OpenOutput(in2, in2Path) || !OpenOutput(in1, in1Path)) return {};
    // The precision line takes the direction value times 1/√2, so class 3 gives 1.8 × 0.7071 =
    // 1.27. The other two values are the caller's, not the constants of the raw file's header.
    in2.Printf("%.2f,%f,%f\n", constants.directionSigma * 0.707106781186595, edmConstant, edmScale);
    int levelLines = 0;
    bool converted = false;
    for (FieldBookStation& station : stations) {
        // Observations count here even if none of them yields a levelling line, so the plane file
        // can be made alone.
        converted = converted || !station.directions.empty() || !station.distances.empty();
        levelLines += WriteFieldBookStation(station, constants, in2, in1);
    }
    if (!converted) {
        ReportNothingConverted(rawPath);
        return {};
    }
    // A levelling file without a line would only replace one the user may
    // already have.
    if (levelLines == 0) in1.Discard();
    if (!CloseOutputs({&in2, &in1})) return {};

    std::vector<std::string> shown{in2Path};
    ShowMessage(FormatText("平面观测值文件%s.in2\n已形成,请编辑该文件加入\n已知点平面坐标或已知方\n"
                           "位角或已知边长\n",
                           base.c_str()),
                kAppTitle);
    if (levelLines > 0) {
        ShowMessage(
            FormatText("高程观测值文件%s.in1\n已形成,请编辑该文件\n加入已知点高程\n", base.c_str()),
            kAppTitle);
        // Listed only when it holds lines, and after the plane file, which is the order in which
        // they are shown.
        shown.push_back(in1Path);
    }
    return shown;
}

}  // namespace vemo

// Reading a plane field-book file (.PG0) for its record book: the constants
// line, the observation sets grouped into stations, each set with its data
// record, its observation records and the result block that ends it, and
// the stations' adjusted results gathered from those blocks. The reading is
// finished before anything is written, so every record book (the document
// of vemowin, the text books of vemocomm) formats a complete model.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vemowin/fieldbook/FieldBookMessages.h"

namespace vemo {

// One record line: the code text before the first comma, then field 0 (the
// name, blanks kept as read), fields 1 and 2 (the next two comma-separated
// texts) and field 3 (the rest up to the next blank).
struct PlaneRecord {
    std::string code;
    std::array<std::string, 4> fields;
    int line = 0;  // 1-based line number in the file

    const std::string& Name() const { return fields[0]; }
    // Field i (1..3) as a number; 0 when it holds none.
    double Value(int i) const;
    // Field i as a whole number, the way integer fields are read (digits
    // before the decimal point).
    long WholeValue(int i) const;
    bool IsSetHeader() const { return code.find('!') != std::string::npos; }
    bool IsResultHeader() const { return code.find('@') != std::string::npos; }
};

PlaneRecord ParsePlaneRecord(const std::string& line, int lineNumber);

enum PlaneSetKind { kPlaneDirections = 1, kPlaneDistances = 2, kPlaneZeniths = 3 };

// One observation set: header (station, instrument height, K·10000+R·100+T),
// data record (weather code, date, times, observer·100+recorder), the
// observation records up to the result block, and the result lines.
struct PlaneSet {
    PlaneRecord header;
    PlaneRecord data;
    std::vector<PlaneRecord> observations;
    std::vector<PlaneRecord> results;
    bool hasResultBlock = false;
    int endLine = 0;  // last line read for this set (for progress)

    int Kind() const { return static_cast<int>(header.WholeValue(2) / 10000); }
    int Rounds() const { return static_cast<int>(header.WholeValue(2) % 10000 / 100); }
    int Targets() const { return static_cast<int>(header.WholeValue(2) % 100); }
    double InstrumentHeight() const { return header.Value(1); }  // metres
};

// A station's adjusted results, gathered from its sets' result blocks.
struct PlaneDirectionResult {
    std::string name;
    double direction = 0;  // decimal degrees
};
struct PlaneDistanceResult {
    std::string name;
    double packedWeather = 0;  // pressure and temperature, see UnpackPressure
    double slopeDistance = 0;  // metres
};
struct PlaneZenithResult {
    std::string name;
    double targetHeight = 0;  // metres
    double zenith = 0;        // decimal degrees
};
struct PlaneStationResults {
    std::vector<PlaneDirectionResult> directions;
    std::vector<PlaneDistanceResult> distances;
    std::vector<PlaneZenithResult> zeniths;
};

struct PlaneStation {
    std::string name;  // field 0 of its first set header, as read
    std::vector<PlaneSet> sets;
    PlaneStationResults results;
};

// The cover file (.pfm): lines 1 to 10 for the cover, observers 1 to 4 and
// recorders 1 to 4 for the data records' numbers. Names are whole lines.
struct PlaneCover {
    bool present = false;
    std::array<std::string, 10> lines;
    std::array<std::string, 4> observers{" ", " ", " ", " "};
    std::array<std::string, 4> recorders{" ", " ", " ", " "};
};

struct PlaneFieldBook {
    std::string path;
    double additionConstant = 0;        // millimetres
    double multiplicationConstant = 0;  // ppm
    int lineCount = 0;
    std::vector<PlaneStation> stations;
    PlaneCover cover;
};

// Asks whether to go on with a file whose extension is not .PG0 (No is the
// default); false on No.
bool ConfirmPlaneFieldBookPath(const std::string& path, const FieldBookMessages& messages);

// Reads the .PG0 at path. Nullopt after a message when the file is missing
// or unreadable, or holds no observation set; nullopt without a message when
// it has fewer than two lines. A set cut off by the end of the file is left
// out with a message.
std::optional<PlaneFieldBook> ReadPlaneFieldBook(const std::string& path,
                                                 const FieldBookMessages& messages);

// The cover file beside the .PG0 ("<title>.pfm", any case of extension). A
// missing or unreadable one shows "封面文件…不存在,不生成封面!" and gives an
// absent cover with blank names.
PlaneCover ReadPlaneCover(const std::string& pg0Path, const FieldBookMessages& messages);

}  // namespace vemo

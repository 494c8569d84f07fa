// Reading a levelling field book (.SZ0) for its record book: the file
// header (grade and reading method), the runs with their code texts and
// dates, and every station reduced to the values the book prints, with the
// page and section ends. Both programs' record books read it through here;
// the few points where their books differ follow the variant.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vemowin/fieldbook/FieldBookMessages.h"
#include "vemowin/fieldbook/FieldBookVariant.h"
#include "vemowin/fieldbook/LevelCodeTables.h"

namespace vemo {

// One record: code character, name (its trailing comma dropped), three values.
struct LevelRecord {
    char code = 0;
    std::string name;
    double value1 = 0, value2 = 0, value3 = 0;
    int line = 0;  // 1-based line number in the file
};
// False when the line is not a code, a name and three numbers separated by
// commas.
bool ParseLevelRecord(const std::string& line, int lineNumber, LevelRecord& record);

// Reading method: 1 basic and auxiliary divisions (three records per
// station), 2 black and red faces (two records per station).
int LevelReadingMethod(int grade, double headerK1, double headerK2);

// Values 1 to 18 of a station as the books print them (index 0 unused):
// 1, 2 back stadia lower and upper; 3 back distance; 4 distance difference d;
// 5, 6 fore stadia lower and upper; 7 fore distance; 8 running sum D;
// 9, 10 back and fore reading 1; 11 reading-1 difference; 12, 13 back and
// fore reading 2; 14 reading-2 difference corrected for the constants;
// 15, 16 back and fore constant checks; 17 their difference; 18 the mean
// height difference. Values 4, 8, 15, 16, 17 and 18 are magnitudes, their
// signs in signs (in the order 4, 8, 16, 17, 18, 15).
// Where the book's page ends after a station.
enum class PageEnd {
    None,        // the page goes on
    SectionEnd,  // the section ends with this station
    PageFull,    // the page is full
};

struct LevelStation {
    int number = 0;
    std::array<double, 19> value{};
    std::array<char, 6> signs{};
    PageEnd pageFlag = PageEnd::None;
    bool sectionEnd = false;
    int line = 0;  // line of the station's first record
};

// The sign character of a value: '+', '-' or a blank for zero.
char SignOf(double value);

struct LevelRun {
    std::string startPoint, endPoint;  // as recorded
    std::string codes;                 // the seven run codes
    LevelRunTexts texts;               // looked up in the code tables
    LevelRunDate date;
    double K1 = 0, K2 = 0;  // staff constants
    int stationsInSection = 0;
    double sectionHeightDifference = 0;        // metres
    double routeLength = 0;                    // metres
    double accumulatedDistanceDifference = 0;  // metres
    std::vector<LevelStation> stations;
    int line = 0;     // line of the run's first record
    int endLine = 0;  // last line read for the run (for progress)
};

struct LevelFieldBook {
    std::string path;
    int grade = 0;
    int readingMethod = 1;
    int recordsPerStation = 3;
    double headerK1 = 0, headerK2 = 0;
    int lineCount = 0;
    LevelCover cover;
    std::vector<LevelRun> runs;
};

// Asks whether to go on with a file whose extension is not .SZ0 (No is the
// default); false on No.
bool ConfirmLevelFieldBookPath(const std::string& path, const FieldBookMessages& messages);

// Reads the .SZ0 at path with its code tables and cover. Nullopt after a
// message when the file is missing, unreadable, has a malformed record or a
// grade outside 1 to 5. Stations before the first run and a group cut off
// by the end of the file (or by the next run) are left out with a message.
std::optional<LevelFieldBook> ReadLevelFieldBook(const std::string& path, FieldBookVariant variant,
                                                 const FieldBookMessages& messages);

// Reduces one station's records (three for reading method 1, two for 2) in
// the run, adding its d to the running sum.
LevelStation ReduceLevelStation(const std::vector<LevelRecord>& records, int readingMethod,
                                const LevelRun& run, int number, double& runningSum);

// The page flag of station number in a section of stationsInSection.
PageEnd LevelPageFlag(int number, int stationsInSection, FieldBookVariant variant);

}  // namespace vemo

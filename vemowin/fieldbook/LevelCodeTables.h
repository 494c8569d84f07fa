// The two files beside a levelling field book (.SZ0): the code tables (.sdm)
// that turn a run's one-character codes into texts, and the cover file
// (.sfm) with the entries of the book's cover; and the decoding of a run's
// packed date, temperature and times.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vemowin/fieldbook/FieldBookMessages.h"

namespace vemo {

// The default code tables, one line each ("天气  1   晴"), written when the
// .sdm is missing.
const std::vector<std::string>& DefaultLevelCodeLines();

// The text slots a run header prints: weather, imaging, cloud, sun
// direction, wind direction, wind speed, road soil, start point, end point.
enum LevelRunSlot {
    kSlotWeather,
    kSlotImaging,
    kSlotCloud,
    kSlotSunDirection,
    kSlotWindDirection,
    kSlotWindSpeed,
    kSlotSoil,
    kSlotStartPoint,
    kSlotEndPoint,
    kLevelRunSlots
};
using LevelRunTexts = std::array<std::string, kLevelRunSlots>;

class CLevelCodeTable {
public:
    // The tables of the .sdm beside the .SZ0; a missing one is created
    // with the default lines first ("代码文件…不存在,程序将自动建立!"). When it
    // cannot be created or read the default lines serve, after a message.
    static CLevelCodeTable Open(const std::string& sz0Path, const FieldBookMessages& messages);
    // Tables given as lines of three tokens (table, code, text).
    static CLevelCodeTable FromLines(const std::vector<std::string>& lines);

    // The run's texts for its seven codes (weather, imaging, cloud, sun
    // direction, wind direction, wind speed, soil) and its points; codes no
    // line matches keep the defaults (" " or "-"). Later lines win.
    LevelRunTexts Lookup(const std::string& codes, const std::string& startPoint,
                         const std::string& endPoint) const;

private:
    struct Entry {
        std::string table, code, text;
    };
    std::vector<Entry> m_entries;
};

// A run's fourth record decoded: the year as stored and adjusted (a year
// below 60 lowered by 50), month, day, temperature in degrees, start and end
// times.
struct LevelRunDate {
    int year = 0;  // adjusted two-digit year; FourDigitYear gives the printed one
    int month = 0, day = 0;
    double temperature = 0;
    int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
};
LevelRunDate DecodeLevelRunDate(double value1, double value2, double value3);

// The cover file's reads in order: each holds its number of tokens (missing
// tokens of a short file are empty).
struct LevelCover {
    bool present = false;
    std::array<std::vector<std::string>, 17> reads;
    const std::string& Token(int read, int index) const { return reads[read - 1][index]; }
};
// The cover beside the .SZ0 ("<title>.sfm"); a missing or unreadable one
// shows "封面文件…不存在,不生成封面!" and is absent.
LevelCover ReadLevelCover(const std::string& sz0Path, const FieldBookMessages& messages);
// The cover from its text (tokens separated by any white space).
LevelCover ParseLevelCover(const std::vector<std::string>& lines);

}  // namespace vemo

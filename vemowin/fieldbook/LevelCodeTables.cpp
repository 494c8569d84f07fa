/*
 * Supplies a levelling book with its code texts, its cover entries and its decoded run dates. Both
 * companion files are found from the field book's own path and reduced to a flat list of
 * white-space separated tokens, which is then dealt out by position. Trouble with the code table
 * falls back to the built-in lines, while trouble with the cover gives one marked absent, so
 * neither stops the book.
 */
#include "vemowin/fieldbook/LevelCodeTables.h"

#include <cmath>
#include <sstream>

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemowin/fieldbook/FieldBookMessages.h"

namespace vemo {
namespace {

// Line breaks carry no meaning after this: an entry may span two lines, and a token missing from
// one line shifts everything behind it.
std::vector<std::string> Tokens(const std::vector<std::string>& lines) {
    std::vector<std::string> tokens;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string token;
        while (in >> token) tokens.push_back(token);
    }
    return tokens;
}

std::string SiblingFile(const std::string& sz0Path, const char* extension) {
    return FindFileAnyCase(DirectoryOf(sz0Path) + TitleOf(sz0Path) + extension);
}

}  // namespace

const std::vector<std::string>& DefaultLevelCodeLines() {
    static const std::vector<std::string> lines = {
        "天气  1   晴",       "天气  2   阴",       "云量  1   无云",     "云量  2   薄云",
        "云量  3   多云",     "土质  1   混凝土",   "土质  2   土",       "土质  3   沙土",
        "成像  1   清晰",     "成像  2   一般",     "风向  0   无",       "风向  1   东",
        "风向  2   南",       "风向  3   西",       "风向  4   北",       "风向  5   北东",
        "风向  6   北西",     "风向  7   南东",     "风向  8   南西",     "太阳方向  0   无",
        "太阳方向  1   左",   "太阳方向  2   右",   "太阳方向  3   前",   "太阳方向  4   后",
        "太阳方向  5   左前", "太阳方向  6   右前", "太阳方向  7   左后", "太阳方向  8   右后",
        "风速  0   无",       "风速  1   一级",     "风速  2   二级",     "风速  3   三级"};
    return lines;
}

CLevelCodeTable CLevelCodeTable::FromLines(const std::vector<std::string>& lines) {
    CLevelCodeTable table;
    std::vector<std::string> tokens = Tokens(lines);
    // An incomplete group at the end is dropped, so seven tokens give two entries.
    for (size_t i = 0; i + 2 < tokens.size(); i += 3)
        table.m_entries.push_back({tokens[i], tokens[i + 1], tokens[i + 2]});
    return table;
}

CLevelCodeTable CLevelCodeTable::Open(const std::string& sz0Path,
                                      const FieldBookMessages& messages) {
    std::string path = SiblingFile(sz0Path, ".sdm");
    // Something else under the table's name is left as it stands.
    if (IsNoRegularFile(path)) {
        messages.Show("代码文件" + NoRegularFileText(path) + ",使用缺省代码!");
        return FromLines(DefaultLevelCodeLines());
    }
    if (!FileExists(path)) {
        messages.Show("代码文件" + path + "不存在,程序将自动建立!", false);
        CTextWriter out;
        if (out.Open(path)) {
            for (const std::string& line : DefaultLevelCodeLines()) out.Write(line + "\n");
        }
        if (!out.Close()) {
            messages.Show("代码文件" + path + "无法建立,使用缺省代码!");
            return FromLines(DefaultLevelCodeLines());
        }
    }
    // A table just created is read back here like one that was already there.
    std::vector<std::string> lines;
    int badLine = 0;
    if (!ReadTextLines(path, lines, kMaxDataLineBytes, &badLine)) {
        messages.Show(
            badLine ? FormatText("代码文件%s第%d行数据格式错,使用缺省代码!", path.c_str(), badLine)
                    : "代码文件" + path + "打不开,使用缺省代码!");
        return FromLines(DefaultLevelCodeLines());
    }
    return FromLines(lines);
}

LevelRunTexts CLevelCodeTable::Lookup(const std::string& codes, const std::string& startPoint,
                                      const std::string& endPoint) const {
    // The order is that of LevelRunSlot. The first seven names in kTables must keep it too,
    // because i picks both the character in codes and the slot to fill: a '2' in second place
    // selects the 成像 entry with code 2.
    LevelRunTexts texts = {" ", " ", " ", "-", "-", "-", " ", startPoint, endPoint};
    static const char* const kTables[7] = {"天气", "成像", "云量", "太阳方向",
                                           "风向", "风速", "土质"};
    // A codes string shorter than seven yields NUL for the missing places, so their slots keep the
    // defaults.
    auto code = [&](int i) { return i < int(codes.size()) ? codes[i] : '\0'; };
    for (const Entry& e : m_entries) {
        int slot = -1;
        for (int i = 0; i < 7 && slot < 0; ++i)
            if (e.table == kTables[i] && !e.code.empty() && e.code[0] == code(i)) slot = i;
        // An entry of this table replaces a point's name by its text. When both ends of the run
        // have the same name, only the start slot is replaced.
        if (slot < 0 && e.table == "点名") {
            if (e.code == startPoint)
                slot = kSlotStartPoint;
            else if (e.code == endPoint)
                slot = kSlotEndPoint;
        }
        if (slot >= 0) texts[slot] = e.text;
    }
    return texts;
}

// value1 packs year, month and day as digits with the temperature in the decimals: 990715.18 gives
// year 99, month 7, day 15 and about 18 degrees. value2 and value3 pack hour and minute, so 830 is
// 8:30.
LevelRunDate DecodeLevelRunDate(double value1, double value2, double value3) {
    LevelRunDate d;
    double packed = value1 * 0.0001;
    d.year = TruncatedInt(std::floor(packed));
    d.month = TruncatedInt(std::floor((packed - d.year) * 100));
    d.day = TruncatedInt(std::floor(value1 - std::floor(value1 * 0.01) * 100));
    d.temperature = (value1 - std::floor(value1)) * 100;
    d.startHour = TruncatedInt(std::floor(value2 * 0.01));
    d.startMinute = TruncatedInt(std::floor(value2 - d.startHour * 100));
    d.endHour = TruncatedInt(std::floor(value3 * 0.01));
    d.endMinute = TruncatedInt(std::floor(value3 - d.endHour * 100));
    // Done last, because the month is taken from packed with the year as stored. A stored 5
    // becomes -45.
    if (d.year < 60) d.year -= 50;
    return d;
}

LevelCover ParseLevelCover(const std::vector<std::string>& lines) {
    // The counts add up to 28 tokens, and their number must match the size of LevelCover::reads.
    // The third read, for instance, starts at the file's fourth token. Tokens beyond the 28th are
    // ignored.
    static const int kTokensPerRead[17] = {2, 1, 2, 1, 1, 3, 2, 1, 3, 2, 1, 1, 3, 1, 2, 1, 1};
    LevelCover cover;
    cover.present = true;
    std::vector<std::string> tokens = Tokens(lines);
    size_t next = 0;
    for (int r = 0; r < 17; ++r)
        for (int t = 0; t < kTokensPerRead[r]; ++t)
            cover.reads[r].push_back(next < tokens.size() ? tokens[next++] : std::string());
    return cover;
}

LevelCover ReadLevelCover(const std::string& sz0Path, const FieldBookMessages& messages) {
    std::string path = SiblingFile(sz0Path, ".sfm");
    std::vector<std::string> lines;
    if (!ReadFieldBookCover(path, lines, messages)) {
        // Parsing nothing still gives every read its full number of empty tokens, so Token can be
        // called on an absent cover without running past the end.
        LevelCover absent = ParseLevelCover({});
        absent.present = false;
        return absent;
    }
    return ParseLevelCover(lines);
}

}  // namespace vemo

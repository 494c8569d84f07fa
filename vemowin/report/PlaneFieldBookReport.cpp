/*
 * Lays out a plane-control record book: a cover, then for each station a table per direction,
 * distance and zenith set, followed by the table of its adjusted results. A table is first
 * appended as lines with "┃" between the cells and counted on the way; ConvertRows then turns the
 * range into a real table, so the count and the separators must match what was appended. The cover
 * has to be written first, because it loads the name lists that the station headers are decoded
 * with. The writers share m_headerWritten, which lets distance and zenith tables do without a
 * station header when an earlier set of the station has printed one.
 */
#include "vemowin/report/PlaneFieldBookReport.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemowin/fieldbook/PlaneReduction.h"

namespace vemo {
namespace {

const char* const kIndent9 = "         ";
const char* const kIndent30 = "                              ";
const char* const kSeparator = "┃";

// "%3d  %02d %04.1lf" of an angle, with the tables' carry.
std::string Angle(double degrees) {
    // The carry avoids seconds that would round to 60.0: 45 degrees 29 minutes 59.97 seconds
    // prints as "45  30 00.0".
    Dms a = SplitDms(degrees, true);
    return FormatText("%3d  %02d %04.1lf", a.degrees, a.minutes, a.seconds);
}

// The seconds part of an angle (2C, mean direction, index error).
double Seconds(double degrees) {
    // Degrees and minutes are dropped and the sign stays with the seconds: -0.0015 degrees gives
    // -5.4, and a mean direction of 45 degrees 30 minutes 12.3 seconds gives 12.3.
    return SplitDms(degrees, true).seconds;
}

// text with no-break spaces for its blanks. A word processor sets these at
// the font's half width, where it may set a plain blank wider.
std::string Unbroken(const std::string& text) {
    std::string out;
    // Going byte by byte is enough for UTF-8 text, since the byte of a blank does not occur inside
    // a multi-byte character.
    for (char c : text) out += c == ' ' ? std::string("\u00A0") : std::string(1, c);
    return out;
}

}  // namespace

std::optional<std::string> CWordPlaneFieldBookReport::CreateReport(const std::string& pg0Path) {
    FieldBookMessages messages{kAppTitle};
    if (!ConfirmPlaneFieldBookPath(pg0Path, messages)) return std::nullopt;
    std::optional<PlaneFieldBook> book = ReadPlaneFieldBook(pg0Path, messages);
    if (!book) return std::nullopt;
    m_book = std::move(*book);
    ShowProgress(0, "正在初始化......");
    return BuildAndHandOver(pg0Path, "_ta1.doc", [&] {
        // Cleared for every report, so that a second one made with the same object still prints
        // its first station header.
        m_headerWritten = false;
        WriteCover(pg0Path);
        for (const PlaneStation& station : m_book.stations) {
            for (const PlaneSet& set : station.sets) {
                // A set of any other kind is passed over without a message.
                if (set.Kind() == kPlaneDirections) WriteDirectionTable(set);
                if (set.Kind() == kPlaneDistances) WriteDistanceTable(set);
                if (set.Kind() == kPlaneZeniths) WriteZenithTable(set);
            }
            WriteStationResults(station);
        }
    });
}

// Titles are centred at 15 points, without underline.
void CWordPlaneFieldBookReport::WriteTitle(const std::string& text) {
    Append(text);
    m_range.GetParagraphs().SetAlignment(kWordAlignCenter);
    m_range.GetFont().SetSize(15.0f);
}

void CWordPlaneFieldBookReport::WriteCover(const std::string& pg0Path) {
    ShowProgress(2, "正在生成封面......");
    // The cover is loaded here and stored in the book, where WriteStationHeader later finds it for
    // DecodeSetData.
    m_book.cover = ReadPlaneCover(pg0Path, FieldBookMessages{kAppTitle});
    const PlaneCover& cover = m_book.cover;
    WriteTitle("平 面 控 制 测 量 电 子 记 录 手 簿\n\n");
    ShowProgress(4);
    MoveToEnd();
    // Without a cover file the page keeps its title alone; the return also skips the line with the
    // instrument constants.
    if (!cover.present) {
        Append("\n");
        return;
    }
    static const char* const kLabels[10] = {"网    名", "测    区", "等    级", "网    型",
                                            "测量单位", "测量时间", "仪器类型", "仪器编号",
                                            "观 测 者", "记 录 者"};
    // Labels and cover lines are paired by position, so the order of kLabels must follow the order
    // of the lines in the cover file.
    for (int i = 0; i < 10; ++i) {
        if (i == 1) ShowProgress(5);
        if (i == 4) ShowProgress(6);
        if (i == 5) ShowProgress(7);
        if (i == 8) ShowProgress(8);
        // The value keeps the line end it had in the cover file.
        Append(FormatText("%s%s :  %s\n\n", kIndent30, kLabels[i], cover.lines[i].c_str()));
    }
    Append(FormatText("%s加乘常数 :  %.1lfmm  %.1lfppm\n", kIndent30, m_book.additionConstant,
                      m_book.multiplicationConstant));
    ShowProgress(9);
    Append("\n");
    ShowProgress(10, "正在生成报表......");
}

// Writes the title and the station's data lines above a table. The moves to the end on both sides
// of WriteTitle keep its centring and 15 point size off the neighbouring text.
void CWordPlaneFieldBookReport::WriteStationHeader(const PlaneSet& set, const char* title) {
    PlaneSetData d = DecodeSetData(set, m_book.cover);
    Append("\n");
    MoveToEnd();
    WriteTitle(FormatText("%s\n", title));
    MoveToEnd();
    // The first line is too long for the page where blanks are set wider
    // than half width, and broke after "年". Its one breakable blank is the
    // first before the date, so the date stays whole on its line.
    Append(Unbroken(FormatText(" %s测    站:%s %s 仪 器 高: %5.3f米", kIndent9, d.station.c_str(),
                               kIndent9, d.instrumentHeight)));
    Append(" " + Unbroken(FormatText("     日  期: %d年", d.year)));
    Append(Unbroken(FormatText(" %2d月 %2d日", d.month, d.day)) + "\n");
    Append(FormatText(" %s天    气:    %s %s   呈    象: ", kIndent9, d.weather.c_str(), kIndent9));
    Append(FormatText("%s%s观测者:%s\n", d.imaging.c_str(), kIndent9, d.observer.c_str()));
    Append(FormatText(" %s起始时刻: %2d时%02d分%s", kIndent9, d.times.startHour,
                      d.times.startMinute, kIndent9));
    Append(FormatText("结束时刻: %2d时%02d分    记录者:%s\n", d.times.endHour, d.times.endMinute,
                      d.recorder.c_str()));
    // Tells the distance and zenith tables that follow for this station to leave the header out;
    // WriteStationResults clears it again.
    m_headerWritten = true;
}

// Turns the lines held by m_range into a table. rows must count all of them, headings included,
// and mergedRows holds 1-based row numbers whose cells are joined across the full width. The
// headings callback runs after those merges and before the whole table is centred.
void CWordPlaneFieldBookReport::ConvertRows(int rows, int columns,
                                            const std::vector<int>& mergedRows,
                                            const std::function<void(CWordTable&)>& headings) {
    Guarded([&] {
        CWordTable table = m_range.ConvertToTable(kSeparator, rows, columns);
        for (int row : mergedRows) table.Cell(row, 1).Merge(table.Cell(row, columns));
        headings(table);
        table.GetRange().GetParagraphs().SetAlignment(kWordAlignCenter);
    });
}

void CWordPlaneFieldBookReport::TableProgress(int line) {
    ShowProgress(line * 80 / std::max(m_book.lineCount, 1) + 10);
    // Leaves the finished table, so that the next text is appended behind it.
    MoveToEnd();
}

namespace {

// A two-row heading cell over rows 1 and 2 of column, centred vertically.
void MergeTwoRows(CWordTable& table, long column) {
    CWordCell top = table.Cell(1, column);
    top.Merge(table.Cell(2, column));
    top.SetVerticalAlignment(kWordCellAlignCenter);
}

// Prints the first reading of either face with the derived 2C, mean and reduced direction; the
// second readings are not shown. end supplies the separator before the remarks cell, which makes
// seven cells.
std::string DirectionRow(const PlaneAngleTarget& p, const char* end) {
    return FormatText("%8s┃", p.name.c_str()) + Angle(p.left1) + "┃" + Angle(p.right1) +
           FormatText("┃ %5.1lf┃ %5.1lf┃", Seconds(p.derived1), Seconds(p.derived2)) +
           Angle(p.derived3) + end;
}

}  // namespace

// Unlike the distance and zenith tables, a direction table prints the station header for every
// set. Each round adds a title row, its targets and, where it has a closing pointing, that
// pointing and a row with the closing differences.
void CWordPlaneFieldBookReport::WriteDirectionTable(const PlaneSet& set) {
    WriteStationHeader(set, "方 向 观 测 值 表");
    MoveToEnd();
    Append("照  准┃盘 左 读 数┃盘 右 读 数┃2C┃中 数┃归  零  值┃备 注\n");
    Append("点  号┃(度 分 秒)┃(度 分 秒)┃(秒)┃(秒)┃(度 分 秒)┃\n");
    int rows = 2;
    std::vector<int> merged;
    std::vector<PlaneDirectionRound> rounds = ReduceDirections(set);
    for (size_t r = 0; r < rounds.size(); ++r) {
        const PlaneDirectionRound& round = rounds[r];
        Append(FormatText(" 第  %3d  测  回┃┃┃┃┃┃\n", int(r) + 1));
        // Counts the round's title line and notes its row number at once, as the title is to span
        // the whole table.
        merged.push_back(++rows);
        // The closing pointing is the last entry of targets; it is held back here and written
        // below, just before the closing differences.
        size_t targets = round.targets.size() - (round.closing ? 1 : 0);
        for (size_t t = 0; t < targets; ++t, ++rows) Append(DirectionRow(round.targets[t], "┃ \n"));
        if (!round.closing) continue;
        Append(DirectionRow(round.targets.back(), "┃\n"));
        bool last = r + 1 == rounds.size();
        // The two formats differ in their blanks alone; the cells are the same.
        Append(FormatText(last ? " 归零差: ┃ 左 =%5.1f ┃ 右 =%5.1f ┃┃┃┃\n"
                               : " 归零差: ┃左 =%5.1f ┃右 =%5.1f ┃┃┃┃\n",
                          round.closingLeft, round.closingRight));
        // Covers the closing pointing and the difference line, so rows now points at the latter. A
        // first round of four targets has its title in row 3, targets in 4 to 7, the closing
        // pointing in 8 and the differences in 9, and merges rows 3 and 9.
        rows += 2;
        merged.push_back(rows);
    }
    ConvertRows(rows, 7, merged, [](CWordTable& table) {
        MergeTwoRows(table, 7);
        MergeTwoRows(table, 1);
    });
    TableProgress(set.endLine);
}

void CWordPlaneFieldBookReport::WriteDistanceTable(const PlaneSet& set) {
    WriteTitle("\n距 离 观 测 值 表\n");
    // The header is needed here just when no earlier set of this station has printed it.
    if (!m_headerWritten) WriteStationHeader(set, "距 离 观 测 值 表");
    MoveToEnd();
    // The heading over the four readings is split into four pieces so that the line has the
    // table's seven cells; MergeHeading later joins columns 2 to 5 under one text.
    Append("照 准 点┃距┃离┃读┃数(米)┃读数中数┃备注\n");
    int rows = 1;
    std::vector<int> merged;
    std::vector<PlaneDistanceRound> rounds = ReduceDistances(set);
    for (size_t r = 0; r < rounds.size(); ++r) {
        Append(FormatText("第  %3d  测  回┃┃┃┃┃┃\n", int(r) + 1));
        merged.push_back(++rows);
        for (const PlaneDistanceTarget& t : rounds[r].targets) {
            // A target without a positive reading has no mean: its cell stays empty.
            std::string mean = t.mean ? FormatText("%9.4f", *t.mean) : std::string();
            // The first reading is printed in full and the other three as their millimetres:
            // 123.456 and 123.458 appear as 123.456 and 458. Leading zeros are kept, so 7 mm reads
            // 007.
            Append(FormatText("%8s┃%8.3f┃%03d┃%03d┃%03d┃%s┃\n", t.name.c_str(), t.readings[0],
                              Millimetres(t.readings[1]), Millimetres(t.readings[2]),
                              Millimetres(t.readings[3]), mean.c_str()));
            ++rows;
        }
    }
    ConvertRows(rows, 7, merged, [](CWordTable& table) {
        MergeHeading(table, 1, 2, 1, 5, "距    离    读    数    (米)");
    });
    TableProgress(set.endLine);
}

void CWordPlaneFieldBookReport::WriteZenithTable(const PlaneSet& set) {
    WriteTitle("\n天 顶 距 观 测 值 表\n");
    if (!m_headerWritten) WriteStationHeader(set, "天 顶 距 观 测 值 表");
    MoveToEnd();
    Append("照  准┃盘 左 读 数┃盘 右 读 数┃指 标 差┃天  顶  距┃备注\n");
    Append("点  号┃(度 分 秒)┃(度 分 秒)┃( 秒 )┃(度 分 秒)┃\n");
    int rows = 2;
    std::vector<int> merged;
    std::vector<PlaneZenithRound> rounds = ReduceZeniths(set);
    for (size_t r = 0; r < rounds.size(); ++r) {
        // The title line has six cells, one fewer than in the other set tables, matching the
        // column count passed to ConvertRows below.
        Append(FormatText("第  %3d  测  回┃┃┃┃┃\n", int(r) + 1));
        merged.push_back(++rows);
        for (const PlaneAngleTarget& p : rounds[r].targets) {
            // Of the derived values the index error is cut down to its seconds, while the zenith
            // distance is printed as a full angle.
            Append(FormatText("%8s┃", p.name.c_str()) + Angle(p.left1) + "┃" + Angle(p.right1) +
                   FormatText("┃ %5.1lf┃", Seconds(p.derived1)) + Angle(p.derived2) + "┃\n");
            ++rows;
        }
    }
    ConvertRows(rows, 6, merged, [](CWordTable& table) {
        MergeTwoRows(table, 6);
        MergeTwoRows(table, 1);
    });
    TableProgress(set.endLine);
}

namespace {

// "%3d" "%02d" " %04.1lf" of an angle in the station results (no carry).
void ResultAngle(double degrees, std::string& d, std::string& m, std::string& s,
                 const char* secondsFormat) {
    Dms a = SplitDms(degrees, false);
    d = FormatText("%3d", a.degrees);
    m = FormatText("%02d", a.minutes);
    s = FormatText(secondsFormat, a.seconds);
}

// Formats one result as a line of seven cells, laid out by what the row was built from. The values
// of its own kind are dereferenced without a test, so a distance row must carry distance, pressure
// and temperature, and a zenith row both zenith and target height.
std::string ResultRow(const PlaneResultRow& row) {
    // These stay empty when the row lacks the value; the padded %s fields then print blanks, so
    // the cells keep their place and width.
    std::string zd, zm, zs, height;
    switch (row.kind) {
        case PlaneResultRow::Direction: {
            Dms a = SplitDms(*row.direction, false);
            if (row.zenith) ResultAngle(*row.zenith, zd, zm, zs, " %04.1lf");
            if (row.targetHeight) height = FormatText("%6.3lf", *row.targetHeight);
            std::string distance, pressure, temperature;
            // Pressure and temperature belong to the distance and are read unchecked with it, so a
            // row that has a distance must have all three.
            if (row.slopeDistance) {
                distance = FormatText("%9.4lf", *row.slopeDistance);
                pressure = FormatText("%5.1lf", *row.pressure);
                temperature = FormatText("%5.2lf", *row.temperature);
            }
            return FormatText("%8s┃%3d  %02d %04.1lf┃", row.name.c_str(), a.degrees, a.minutes,
                              a.seconds) +
                   FormatText("%9s┃%3s %2s", distance.c_str(), zd.c_str(), zm.c_str()) +
                   FormatText("%5s┃%6s┃%6s┃%6s\n", zs.c_str(), height.c_str(), pressure.c_str(),
                              temperature.c_str());
        }
        case PlaneResultRow::Distance:
            if (row.zenith) ResultAngle(*row.zenith, zd, zm, zs, "% 04.1lf");
            if (row.targetHeight) height = FormatText("%5.3lf", *row.targetHeight);
            return FormatText("%8s┃%3s %2s %5s┃", row.name.c_str(), "", "", "") +
                   FormatText("%9.5lf┃%3s %2s", *row.slopeDistance, zd.c_str(), zm.c_str()) +
                   FormatText("%5s┃%6s┃%6.1lf┃%5.2lf\n", zs.c_str(), height.c_str(), *row.pressure,
                              *row.temperature);
        default: {
            Dms a = SplitDms(*row.zenith, false);
            return FormatText("%8s┃%3s %2s %5s┃", row.name.c_str(), "", "", "") +
                   FormatText("%9s┃%3d %02d", "", a.degrees, a.minutes) +
                   FormatText("% 04.1lf┃%5.3lf┃%5s┃%5s\n", a.seconds, *row.targetHeight, "", "");
        }
    }
}

}  // namespace

// Closes a station with its results table, which is written with its two heading rows even if
// there are no results.
void CWordPlaneFieldBookReport::WriteStationResults(const PlaneStation& station) {
    Append("\n");
    WriteTitle("测 站 平 差 结 果 表\n");
    MoveToEnd();
    Append(FormatText("测    站 :%s\n", station.name.c_str()));
    MoveToEnd();
    Append("照  准┃方  向  值┃斜   距┃天 顶 距┃镜 高┃气 压┃温 度\n");
    Append("点  号┃(度 分 秒)┃( 米 )┃(度分秒)┃(米)┃(mmhg)┃(度)\n");
    // The next station's first set has to print its own header again.
    m_headerWritten = false;
    std::vector<PlaneResultRow> rows = StationResultRows(station.results);
    for (const PlaneResultRow& row : rows) Append(ResultRow(row));
    // The 2 stands for the heading lines; there are no round titles, so no rows are merged across.
    ConvertRows(int(rows.size()) + 2, 7, {}, [](CWordTable& table) { MergeTwoRows(table, 1); });
    // A station without sets has no end line to report and falls back to 0, which shows as 10
    // percent.
    TableProgress(station.sets.empty() ? 0 : station.sets.back().endLine);
    // Comes after TableProgress has moved behind the table, so the blank lines separate this
    // station from the next instead of landing in the last cell.
    Append("\n\n\n\n");
}

}  // namespace vemo

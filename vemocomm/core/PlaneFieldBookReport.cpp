#include "vemocomm/core/PlaneFieldBookReport.h"

#include "platform/Paths.h"
#include "platform/TextFormat.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemowin/fieldbook/PlaneReduction.h"

namespace vemo::comm {
namespace {

// Every table line stands after this margin; titles and cover lines after
// the wider indents.
const std::string kMargin(9, ' ');
const std::string kIndent20(20, ' ');
const std::string kIndent30(30, ' ');
const std::string kIndent39(39, ' ');

// A printed page holds about 50 lines; the tables count theirs and leave
// two blank lines and a third line end when a page is full.
constexpr int kPageLines = 50;
const char* const kPageBreak = "\n\n\n";

const char* const kDirectionSeparator = "┠────┼──────┼──────┼───┼───┼──────┼──┨\n";
const char* const kDistanceSeparator = "┠────┼──────┼────┼────┼────┼──────┼──┨\n";
const char* const kZenithSeparator = "┠────┼──────┼──────┼────┼───────┼────┨\n";
const char* const kResultSeparator = "┠────┼──────┼─────┼──────┼───┼───┼───┨\n";

FieldBookMessages Messages() {
    return FieldBookMessages{kCommTitle};
}

// "D  M S" with the minutes as the table wants them ("%2d" or "%02d") and
// the seconds carried into the minute when they would print as 60.
std::string Angle(const char* format, double degrees) {
    Dms dms = SplitDms(degrees, true);
    return FormatText(format, dms.degrees, dms.minutes, dms.seconds);
}

double CarriedSeconds(double degrees) {
    return SplitDms(degrees, true).seconds;
}

}  // namespace

std::optional<std::string> CPlaneFieldBookReport::CreateReport(const std::string& pg0Path) {
    return Create(pg0Path, ".ta2", true);
}

std::optional<std::string> CPlaneFieldBookReport::CreateStationTable(const std::string& pg0Path) {
    // The extension stays in lower case: a ".TAB" the field book sent beside
    // the .PG0 is another file and is never replaced.
    return Create(pg0Path, ".tab", false);
}

std::optional<std::string> CPlaneFieldBookReport::Create(const std::string& pg0Path,
                                                         const char* extension,
                                                         bool withObservations) {
    const FieldBookMessages messages = Messages();
    if (!ConfirmPlaneFieldBookPath(pg0Path, messages)) return std::nullopt;
    auto book = ReadPlaneFieldBook(pg0Path, messages);
    if (!book) return std::nullopt;
    m_book = std::move(*book);
    const std::string output = DirectoryOf(pg0Path) + TitleOf(pg0Path) + extension;
    if (!m_out.Open(output)) {
        messages.Show("打开文件" + output + "错!");
        return std::nullopt;
    }
    m_book.cover = ReadPlaneCover(pg0Path, messages);
    WriteCover();
    for (const PlaneStation& station : m_book.stations) {
        for (const PlaneSet& set : station.sets) {
            if (!withObservations) break;
            switch (set.Kind()) {
                case kPlaneDirections:
                    WriteDirectionTable(set);
                    break;
                case kPlaneDistances:
                    WriteDistanceTable(set);
                    break;
                case kPlaneZeniths:
                    WriteZenithTable(set);
                    break;
                default:
                    break;
            }
        }
        WriteStationResultHeader(station);
        WriteStationResults(station);
    }
    if (!m_out.Close()) {
        messages.Show(CloseFailureText(m_out, "打开文件" + output + "错!"));
        return std::nullopt;
    }
    return output;
}

void CPlaneFieldBookReport::WriteCover() {
    m_out.Write("\n\n\n\n" + kIndent39 + "平 面 控 制 测 量 电 子 记 录 手 簿" + "\n\n\n\n");
    const PlaneCover& cover = m_book.cover;
    if (!cover.present) {
        m_out.Write("\n");
        return;
    }
    const char* labels[] = {"网    名", "测    区", "等    级", "网    型", "测量单位",
                            "测量时间", "仪器类型", "仪器编号", "观 测 者", "记 录 者"};
    for (size_t i = 0; i < cover.lines.size(); ++i)
        m_out.Write(kIndent30 + labels[i] + " :  " + cover.lines[i] + "\n\n");
    m_out.Write(kIndent30 + FormatText("加乘常数 :  %.1lfmm  %.1lfppm\n\n", m_book.additionConstant,
                                       m_book.multiplicationConstant));
    m_out.Write("\n");
}

void CPlaneFieldBookReport::WriteStationHeader(const PlaneSet& set, const char* title) {
    const PlaneSetData d = DecodeSetData(set, m_book.cover);
    const char* margin = kMargin.c_str();
    m_out.Write("\n" + kIndent30 + title + "\n");
    m_out.Write(FormatText(" %s测    站:%s %s仪 器 高: %5.3f米", margin, d.station.c_str(), margin,
                           d.instrumentHeight));
    m_out.Write(FormatText("      日  期: %d年", d.year) +
                FormatText(" %2d月 %2d日\n", d.month, d.day));
    m_out.Write(FormatText(" %s天    气:    %s %s  呈    象: ", margin, d.weather.c_str(), margin));
    m_out.Write(FormatText("%s%s观测者:%s\n", d.imaging.c_str(), margin, d.observer.c_str()));
    m_out.Write(FormatText(" %s起始时刻: %2d时%02d分%s", margin, d.times.startHour,
                           d.times.startMinute, margin));
    m_out.Write(FormatText("结束时刻: %2d时%02d分     记录者:%s\n", d.times.endHour,
                           d.times.endMinute, d.recorder.c_str()));
}

namespace {

// One target row of a direction round: face-left and face-right first
// readings, the seconds of 2C and of the mean direction, the reduced
// direction.
std::string DirectionRow(const PlaneAngleTarget& t) {
    return FormatText("┃%8s│", t.name.c_str()) + Angle("%3d  %2d %4.1lf", t.left1) + "│" +
           Angle("%3d  %2d %4.1lf", t.right1) + "│" +
           FormatText(" %5.1lf│ %5.1lf", CarriedSeconds(t.derived1), CarriedSeconds(t.derived2)) +
           "│" + Angle("%3d  %2d %4.1lf", t.derived3) + "│    ┃\n";
}

// One target of a distance round: the first reading whole, the millimetres
// of the other three, the mean of the positive ones (an empty cell when
// there is none).
std::string DistanceRow(const PlaneDistanceTarget& d) {
    const std::string mean = d.mean ? FormatText(" %9.4f  ", *d.mean) : std::string(12, ' ');
    return FormatText("┃%8s│  %8.3f  │  %3d", d.name.c_str(), d.readings[0],
                      Millimetres(d.readings[1])) +
           FormatText("   │  %3d   │  %3d   │", Millimetres(d.readings[2]),
                      Millimetres(d.readings[3])) +
           mean + "│    ┃\n";
}

// One target of a zenith round: the first readings of both faces, the
// seconds of the index error, the zenith distance.
std::string ZenithRow(const PlaneAngleTarget& z) {
    return FormatText("┃%8s│", z.name.c_str()) + Angle("%3d  %02d %04.1lf", z.left1) + "│" +
           Angle("%3d  %02d %04.1lf", z.right1) + "│" +
           FormatText(" %5.1lf  │ ", CarriedSeconds(z.derived1)) +
           Angle("%3d  %02d %04.1lf", z.derived2) + " │        ┃\n";
}

}  // namespace

void CPlaneFieldBookReport::WriteBox(std::initializer_list<const char*> lines) {
    for (const char* line : lines) m_out.Write(kMargin + line);
}

void CPlaneFieldBookReport::WriteRows(const std::vector<std::string>& rows, const char* separator) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) m_out.Write(kMargin + separator);
        m_out.Write(kMargin + rows[i]);
    }
}

void CPlaneFieldBookReport::WriteRoundHead(const char* title, size_t round, const char* open) {
    m_out.Write(kMargin + FormatText(title, int(round + 1)));
    m_out.Write(kMargin + open);
}

bool CPlaneFieldBookReport::CountLines(int& lines, int added, int limit) {
    lines += added;
    if (lines <= limit) return false;
    m_out.Write(kPageBreak);
    lines = 2;
    return true;
}

void CPlaneFieldBookReport::WriteDirectionTable(const PlaneSet& set) {
    WriteStationHeader(set, "      方 向 观 测 值 表");
    WriteBox({"┏━━━━┳━━━━━━┳━━━━━━┳━━━┳━━━┳━━━━━━┳━━┓\n",
              "┃ 照  准 ┃盘 左 读 数 ┃盘 右 读 数 ┃  2C  ┃ 中 数┃ 归  零  值 ┃ 备 ┃\n",
              "┃ 点  号 ┃(度 分 秒)  ┃(度 分 秒)  ┃ (秒) ┃ (秒) ┃ (度 分 秒) ┃ 注 ┃\n",
              "┣━━━━┻━━━━━━┻━━━━━━┻━━━┻━━━┻━━━━━━┻━━┫\n"});
    const int pointings = DirectionPointings(set.Targets());
    const std::vector<PlaneDirectionRound> rounds = ReduceDirections(set);
    int lines = 19;
    for (size_t r = 0; r < rounds.size(); ++r) {
        const PlaneDirectionRound& round = rounds[r];
        const bool last = r + 1 == rounds.size();
        WriteRoundHead(
            "┃   第  %3d  测  回                                                      ┃\n", r,
            "┣━━━━┯━━━━━━┯━━━━━━┯━━━┯━━━┯━━━━━━┯━━┫\n");
        // The closing pointing on the first target follows the rows.
        std::vector<std::string> rows;
        for (const PlaneAngleTarget& target : round.targets) rows.push_back(DirectionRow(target));
        WriteRows(rows, kDirectionSeparator);
        if (round.closing) {
            WriteBox({"┠────┴──────┴──────┴───┴───┴──────┴──┨\n"});
            m_out.Write(
                kMargin +
                FormatText(
                    "┃             归零差:     左 =%5.1f                右 =%5.1f             ┃\n",
                    round.closingLeft, round.closingRight));
            WriteBox({last ? "┗━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━┛\n"
                           : "┣━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━┫\n"});
        } else {
            WriteBox({last ? "┗━━━━┷━━━━━━┷━━━━━━┷━━━┷━━━┷━━━━━━┷━━┛\n"
                           : "┣━━━━┷━━━━━━┷━━━━━━┷━━━┷━━━┷━━━━━━┷━━┫\n"});
        }
        // Wide rounds fill a page sooner: the limit shrinks with the pointings.
        CountLines(lines, 2 + 2 * pointings, (18 - pointings) * 3);
    }
    if (lines >= 3) m_out.Write("\n");
}

void CPlaneFieldBookReport::WriteDistanceTable(const PlaneSet& set) {
    m_out.Write(kIndent30 + "      距 离 观 测 值 表\n");
    WriteBox({"┏━━━━┳━━━━━━━━━━━━━━━━━━━━━┳━━━━━━┳━━┓\n",
              "┃照 准 点┃     距       离       读      数   (米)  ┃读 数 中 数 ┃备注┃\n",
              "┣━━━━┻━━━━━━━━━━━━━━━━━━━━━┻━━━━━━┻━━┫\n"});
    const std::vector<PlaneDistanceRound> rounds = ReduceDistances(set);
    int lines = 18;
    for (size_t r = 0; r < rounds.size(); ++r) {
        WriteRoundHead(
            "┃  第  %3d  测  回                                                       ┃\n", r,
            "┣━━━━┯━━━━━━┯━━━━┯━━━━┯━━━━┯━━━━━━┯━━┫\n");
        std::vector<std::string> rows;
        for (const PlaneDistanceTarget& target : rounds[r].targets)
            rows.push_back(DistanceRow(target));
        WriteRows(rows, kDistanceSeparator);
        WriteBox({r + 1 == rounds.size() ? "┗━━━━┷━━━━━━┷━━━━┷━━━━┷━━━━┷━━━━━━┷━━┛\n"
                                         : "┣━━━━┷━━━━━━┷━━━━┷━━━━┷━━━━┷━━━━━━┷━━┫\n"});
        CountLines(lines, 2 * int(rows.size()) + 2, kPageLines);
    }
    m_out.Write("\n");
}

void CPlaneFieldBookReport::WriteZenithTable(const PlaneSet& set) {
    m_out.Write(kIndent30 + "      天 顶 距 观 测 值 表\n");
    WriteBox({"┏━━━━┳━━━━━━┳━━━━━━┳━━━━┳━━━━━━━┳━━━━┓\n",
              "┃ 照  准 ┃ 盘 左 读 数┃盘 右 读 数 ┃指 标 差┃  天  顶  距  ┃   备   ┃\n",
              "┃ 点  号 ┃ (度 分 秒) ┃(度 分 秒)  ┃ ( 秒 ) ┃  (度 分 秒)  ┃   注   ┃\n",
              "┣━━━━┻━━━━━━┻━━━━━━┻━━━━┻━━━━━━━┻━━━━┫\n"});
    const std::vector<PlaneZenithRound> rounds = ReduceZeniths(set);
    int lines = 19;
    bool pageEnded = false;
    for (size_t r = 0; r < rounds.size(); ++r) {
        WriteRoundHead(
            "┃   第  %3d  测  回                                                      ┃\n", r,
            "┣━━━━┯━━━━━━┯━━━━━━┯━━━━┯━━━━━━━┯━━━━┫\n");
        std::vector<std::string> rows;
        for (const PlaneAngleTarget& target : rounds[r].targets) rows.push_back(ZenithRow(target));
        WriteRows(rows, kZenithSeparator);
        WriteBox({r + 1 == rounds.size() ? "┗━━━━┷━━━━━━┷━━━━━━┷━━━━┷━━━━━━━┷━━━━┛\n"
                                         : "┣━━━━┷━━━━━━┷━━━━━━┷━━━━┷━━━━━━━┷━━━━┫\n"});
        pageEnded = CountLines(lines, 3 * set.Targets() + 2, kPageLines);
    }
    if (!pageEnded) m_out.Write("\n");
}

void CPlaneFieldBookReport::WriteStationResultHeader(const PlaneStation& station) {
    m_out.Write("\n\n" + kMargin + kIndent20 + "       测 站 平 差 结 果 表\n");
    m_out.Write(kMargin + " 测    站 :" + station.name + "\n");
    WriteBox({"┏━━━━┳━━━━━━┳━━━━━┳━━━━━━┳━━━┳━━━┳━━━┓\n",
              "┃ 照  准 ┃ 方  向  值 ┃ 斜   距  ┃  天 顶 距  ┃镜 高 ┃气 压 ┃温 度 ┃\n",
              "┃ 点  号 ┃ (度 分 秒) ┃  ( 米 )  ┃  (度分秒)  ┃(米)  ┃(mmhg)┃ (度) ┃\n",
              "┣━━━━╇━━━━━━╇━━━━━╇━━━━━━╇━━━╇━━━╇━━━┫\n"});
}

namespace {

// The zenith cells of a result row: degrees, minutes and seconds as texts,
// empty without a zenith distance.
struct ZenithCells {
    std::string degrees, minutes, seconds;
};
ZenithCells ZenithOf(const PlaneResultRow& row, const char* secondsFormat) {
    if (!row.zenith) return {};
    Dms dms = SplitDms(*row.zenith, true);
    return {FormatText("%3d", dms.degrees), FormatText("%02d", dms.minutes),
            FormatText(secondsFormat, dms.seconds)};
}

std::string Optional(const char* format, const std::optional<double>& value) {
    return value ? FormatText(format, *value) : std::string();
}

// A target with a direction: its direction and what the other results of
// the target add.
std::string DirectionResultRow(const PlaneResultRow& row) {
    const ZenithCells z = ZenithOf(row, " %04.1lf");
    const Dms dms = SplitDms(*row.direction, true);
    return FormatText("┃%8s│%3d  %02d %4.1lf│", row.name.c_str(), dms.degrees, dms.minutes,
                      dms.seconds) +
           FormatText("%9s │%3s %2s", Optional("%9.4lf", row.slopeDistance).c_str(),
                      z.degrees.c_str(), z.minutes.c_str()) +
           FormatText("%5s │%6s│%6s│%6s┃\n", z.seconds.c_str(),
                      Optional("%6.3lf", row.targetHeight).c_str(),
                      Optional("%5.1lf", row.pressure).c_str(),
                      Optional("%5.2lf", row.temperature).c_str());
}

// A distance no direction took, with its zenith distance when there is one.
// The distance is printed as in the direction rows so the box keeps its
// width for sides of a kilometre and more.
std::string DistanceResultRow(const PlaneResultRow& row) {
    const ZenithCells z = ZenithOf(row, "% 04.1lf");
    return FormatText("┃%8s│%3s %2s %5s│", row.name.c_str(), "", "", "") +
           FormatText("%9.4lf │%3s %2s", *row.slopeDistance, z.degrees.c_str(), z.minutes.c_str()) +
           FormatText("%5s │%6s│%6.1lf│ %5.2lf┃\n", z.seconds.c_str(),
                      Optional("%5.3lf", row.targetHeight).c_str(), *row.pressure,
                      *row.temperature);
}

// A zenith distance of a target without a direction or distance; its
// seconds take the cell's five places whatever their value.
std::string ZenithResultRow(const PlaneResultRow& row) {
    const ZenithCells z = ZenithOf(row, "% 04.1lf");
    return FormatText("┃%8s│%3s %2s %5s│", row.name.c_str(), "", "", "") +
           FormatText("%9s │%3s %2s", "", z.degrees.c_str(), z.minutes.c_str()) +
           FormatText("%5s │%5.3lf │ %5s│ %5s┃\n", z.seconds.c_str(), *row.targetHeight, "", "");
}

}  // namespace

void CPlaneFieldBookReport::WriteStationResults(const PlaneStation& station) {
    std::vector<std::string> rows;
    for (const PlaneResultRow& row : StationResultRows(station.results)) {
        switch (row.kind) {
            case PlaneResultRow::Direction:
                rows.push_back(DirectionResultRow(row));
                break;
            case PlaneResultRow::Distance:
                rows.push_back(DistanceResultRow(row));
                break;
            case PlaneResultRow::Zenith:
                rows.push_back(ZenithResultRow(row));
                break;
        }
    }
    // Separators stand between rows only, whichever kinds meet there.
    WriteRows(rows, kResultSeparator);
    WriteBox({"┗━━━━┷━━━━━━┷━━━━━┷━━━━━━┷━━━┷━━━┷━━━┛\n"});
    m_out.Write("\n\n\n\n");
}

}  // namespace vemo::comm

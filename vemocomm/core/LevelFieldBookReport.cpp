/*
 * Prints a levelling field book as a boxed text record, taking its figures from the book that
 * ReadLevelFieldBook returns. CreateReport confirms the path, reads the book into m_book, opens
 * the output, and then goes through the runs and their stations in order. Each station prints its
 * rows first and then whatever ends a section or a page. The Write methods share m_book and m_out,
 * so both must be ready before they are called. The book's grade and reading method choose between
 * the layouts.
 */
#include "vemocomm/core/LevelFieldBookReport.h"

#include <cmath>

#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "platform/TextFormat.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemodll/VemoDll.h"
#include "vemowin/fieldbook/PlaneReduction.h"

namespace vemo::comm {
namespace {

const char* const kTopBorder = "┌──┬────┬────┬────┬────┬────┬────┬────┬───┐\n";

// A cover line built piece by piece; FillTo lines the next piece up at a
// byte column (no blanks when the line already reaches it).
class CoverLine {
public:
    CoverLine& operator<<(const std::string& text) {
        m_text += text;
        return *this;
    }
    CoverLine& FillTo(int column) {
        // The width is counted in GB18030 bytes, where a common Chinese character takes two, and
        // not in the bytes of the string held here. Four such characters, five blanks and an
        // eight-letter value make 21, so FillTo(31) adds 10 blanks.
        m_text += FormatSpace(column - Gb18030Width(m_text));
        return *this;
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace

std::optional<std::string> CLevelFieldBookReport::CreateReport(const std::string& sz0Path) {
    const FieldBookMessages messages{kCommTitle};
    // The checks run before the output is opened, so a refused path or an unreadable book leaves
    // an earlier .ta1 as it was.
    if (!ConfirmLevelFieldBookPath(sz0Path, messages)) return std::nullopt;
    auto book = ReadLevelFieldBook(sz0Path, FieldBookVariant::LinkProgram, messages);
    if (!book) return std::nullopt;
    m_book = std::move(*book);
    const std::string output = DirectoryOf(sz0Path) + TitleOf(sz0Path) + ".ta1";
    if (!m_out.Open(output)) {
        messages.Show(FormatText("打开文件%s出错!", output.c_str()));
        return std::nullopt;
    }
    // A book without a cover starts straight with the header of its first run.
    if (m_book.cover.present) WriteCover();
    for (const LevelRun& run : m_book.runs) {
        WriteRunHeader(run);
        // The rows must come before the section end, because WriteStationRows closes the box that
        // a page break then follows.
        for (const LevelStation& station : run.stations) {
            WriteStationRows(run, station);
            WriteSectionEnd(run, station);
        }
    }
    // The path is returned only once Close has succeeded; a failure there is reported like a
    // failed opening.
    if (!m_out.Close()) {
        messages.Show(CloseFailureText(m_out, FormatText("打开文件%s出错!", output.c_str())));
        return std::nullopt;
    }
    return output;
}

void CLevelFieldBookReport::WriteCover() {
    const LevelCover& c = m_book.cover;
    // Tokens are addressed by a reading number, used here from 1 to 17 in the order of printing,
    // and by a position in it that counts from 0.
    auto t = [&c](int read, int index) { return c.Token(read, index).c_str(); };
    m_out.Write(std::string(12, '\n'));
    m_out.Write(FormatText("                             %6s    至  %6s   \n", t(1, 0), t(1, 1)));
    // The dashes underline the values of the line above. The blanks of a value line and of its
    // rule have to be changed together, or the rule slips away from its value.
    m_out.Write("                            ─────     ─────\n\n\n\n\n");
    static const char* const kGradeWords[] = {"一", "二", "三", "四", "五"};
    // The range test guards the table index: grade 2 takes entry 1, \"二\", while a grade outside 1
    // to 5 prints no word. No line break is written here, so the word and the title that follows
    // share a line.
    if (m_book.grade >= 1 && m_book.grade <= 5)
        m_out.Write(std::string(17, ' ') + kGradeWords[m_book.grade - 1] + "   ");
    m_out.Write(FormatText("等   水   准   观   测   手   簿   No. %s\n", t(2, 0)));
    m_out.Write("                                                            ──\n");
    m_out.Write(std::string(6, '\n'));
    m_out.Write(FormatText("                 前 接 手 簿 号 数: %s     后 接 手 簿 号 数: %s \n",
                           t(3, 0), t(3, 1)));
    m_out.Write("                                    ─                        ─ \n\n\n\n\n");
    m_out.Write(FormatText("                                 %5s     年 \n", t(4, 0)));
    m_out.Write("                               ────── \n\n\n\n\n");
    m_out.Write(FormatText("                            %s                   \n", t(5, 0)));
    // The form feed ends the first cover page; the second page is ended by another one after the
    // signature lines.
    m_out.Write("                           ──────────── \n\f\n");
    m_out.Write(" \n\n\n\n\n");

    m_out.Write(FormatText("  水准路线由  %8s 起经 %8s 至 %8s 止 \n", t(6, 0), t(6, 1), t(6, 2)));
    m_out.Write("              ────      ────    ──── \n\n");
    // Text() refers into a temporary CoverLine, which lives until the end of the statement, so it
    // must be used within it. The addition copies the text before the temporary goes.
    m_out.Write((CoverLine() << FormatText("  仪器名称   %8s", t(7, 0))).FillTo(31).Text() +
                FormatText("No.%8s\n", t(7, 1)));
    m_out.Write((CoverLine() << "            ─────").FillTo(34).Text() + "───── \n\n");
    m_out.Write(FormatText("  制造厂名   %s             \n", t(8, 0)));
    m_out.Write("            ───────── \n\n");
    m_out.Write((CoverLine() << FormatText("  望远镜放大倍率   %s", t(9, 0))).FillTo(31).Text() +
                FormatText("视距乘常数  %s                视距加常数  %s m \n", t(9, 1), t(9, 2)));
    m_out.Write((CoverLine() << "                  ──                    ── ").FillTo(73).Text() +
                "──\n\n");
    // A micrometer division of "0" means the instrument has none: neither it
    // nor the tilting screw is shown.
    if (c.Token(10, 1) != "0") {
        m_out.Write(
            FormatText("  水准器分划值   %8s mm   测微器分划值   %s mm\n", t(10, 0), t(10, 1)));
        m_out.Write("                   ─────                ───── \n\n");
        m_out.Write(FormatText("  倾斜螺旋分划值   %s\n", t(11, 0)));
    } else {
        m_out.Write(FormatText("  水准器分划值   %8s mm   测微器分划值   \n", t(10, 0)));
        m_out.Write("                   ─────                ───── \n\n");
        m_out.Write("  倾斜螺旋分划值   \n");
    }
    m_out.Write("                  ───── \n\n");
    m_out.Write(FormatText("  仪器检查校正情况   %s\n", t(12, 0)));
    m_out.Write("                    ─────\n\n");
    // Built in steps because each FillTo measures what has been appended so far. A name of 12
    // single-byte characters ends at column 23, so 8 blanks lead to 31; a number of six characters
    // then ends at 40, and 7 blanks lead to 47.
    CoverLine staff;
    staff << FormatText("  标尺名称 %12s", t(13, 0));
    staff.FillTo(31) << FormatText("No.%-6s", t(13, 1));
    staff.FillTo(47) << FormatText("No. %s\n", t(13, 2));
    m_out.Write(staff.Text());
    m_out.Write("           ──────          ───           ───\n\n");
    m_out.Write(FormatText("  制造厂名    %s\n", t(14, 0)));
    m_out.Write("            ──────── \n\n");
    m_out.Write(FormatText("  读数差常数 %s  %s\n", t(15, 0), t(15, 1)));
    m_out.Write("            ───────\n\n");
    m_out.Write(FormatText("  刻划间隔   %s  cm\n", t(16, 0)));
    m_out.Write("            ─── \n\n");
    m_out.Write(FormatText("  标尺检查校正情况     %s\n", t(17, 0)));
    m_out.Write("                     ──── \n\n\n\n");
    const std::string signatureRule =
        "                                                                       ──── \n\n";
    m_out.Write("                                                               观测者   \n" +
                signatureRule);
    m_out.Write("                                                               记簿者  \n" +
                signatureRule);
    m_out.Write("  \f\n");
    // The line is left open here; a run header begins with line breaks, which end it.
    m_out.Write("  ");
}

void CLevelFieldBookReport::WriteRunHeader(const LevelRun& run) {
    const LevelRunTexts& s = run.texts;
    const LevelRunDate& d = run.date;
    m_out.Write("\n\n");
    m_out.Write(
        FormatText(" 测自 %6s   至  %6s                                                            "
                   "               日       期： %4d 年%3d 月%3d 日\n",
                   s[kSlotStartPoint].c_str(), s[kSlotEndPoint].c_str(), FourDigitYear(d.year),
                   d.month, d.day));
    m_out.Write(
        FormatText(" 时  刻:  始 %3d 时 %02d 分                         末 %3d 时 %02d 分          "
                   "               成       像:  %s\n",
                   d.startHour, d.startMinute, d.endHour, d.endMinute, s[kSlotImaging].c_str()));
    // Above grade 3 the temperature, cloud and wind line is dropped altogether, while soil and sun
    // keep their labels with nothing behind them.
    if (m_book.grade <= 3) {
        m_out.Write(
            FormatText(" 温  度: %3.1f 度                                      云       量:  %4s   "
                       "                    风向风速:  %s %s\n",
                       d.temperature, s[kSlotCloud].c_str(), s[kSlotWindDirection].c_str(),
                       s[kSlotWindSpeed].c_str()));
        m_out.Write(FormatText(
            " 天  气: %4s                                            道路土质:  %6s                "
            "  太阳方向:  %s     \n",
            s[kSlotWeather].c_str(), s[kSlotSoil].c_str(), s[kSlotSunDirection].c_str()));
    } else {
        m_out.Write(
            FormatText(" 天  气: %4s                                            道路土质:          "
                       "             太阳方向:         \n",
                       s[kSlotWeather].c_str()));
    }
    m_out.Write(" \n");
    // The method changes just the wording of the heads; a value other than 2 gets the basic and
    // auxiliary heads. Both wordings must keep equal widths, since the borders and the station
    // rows are shared.
    const bool faces = m_book.readingMethod == 2;  // black and red faces
    m_out.Write("┌──┬────┬────┬────┬────┬────┬────┬────┬───┐ \n");
    m_out.Write("│ 测 │ 后  下 │ 前  下 │        │        │        │        │        │      │ \n");
    m_out.Write(faces ? "│    ├────┼────┤ 方  向 │ 黑  面 │ 红  面 │        │ 高  差 │  备  │ \n"
                      : "│    ├────┼────┤ 方  向 │ 基  本 │ 辅  助 │        │ 高  差 │  备  │ \n");
    m_out.Write(
        faces ? "│ 站 │ 后  上 │ 前  上 │        │        │        │ K 加 黑│        │      │ \n"
              : "│ 站 │ 后  上 │ 前  上 │        │        │        │ 基 加 K│        │      │ \n");
    m_out.Write("│    ├────┼────┤   及   │        │        │        │        │      │ \n");
    m_out.Write(
        faces ? "│ 编 │ 后  距 │ 前  距 │        │        │        │ 减  红 │        │      │ \n"
              : "│ 编 │ 后  距 │ 前  距 │        │        │        │ 减  辅 │        │      │ \n");
    m_out.Write(faces ? "│    ├────┼────┤ 尺  号 │ 中  丝 │ 中  丝 │        │ 中  数 │  考  │ \n"
                      : "│    ├────┼────┤ 尺  号 │ 分  划 │ 分  划 │        │ 中  数 │  考  │ \n");
    m_out.Write("│ 号 │视距差 d│累计差 D│        │        │        │        │        │      │ \n");
    m_out.Write("├──┼────┼────┼────┼────┼────┼────┼────┼───┤ \n");
}

void CLevelFieldBookReport::WriteStationRows(const LevelRun& run, const LevelStation& station) {
    // Going by the column heads, values 1 to 4 fill the back staff column from top to bottom and 5
    // to 8 the fore staff column. Values 9 and 12 are the back readings, 10 and 13 the fore ones,
    // 15 to 17 the checks and 18 the mean.
    const auto& v = station.value;
    // The signs come in the order of values 4, 8, 16, 17, 18 and 15.
    const char d = station.signs[0], sumD = station.signs[1], fore = station.signs[2],
               checks = station.signs[3], mean = station.signs[4], back = station.signs[5];
    // Back minus fore for each of the two reading sets. With 1200 and 1500 the difference is -300,
    // printed as its sign character followed by 300 from fabs.
    const double e1 = v[9] - v[10], e2 = v[12] - v[13];
    // Up to grade 3 the lower and upper staff readings are printed; above that their cells stay
    // blank and the distances alone are given.
    if (m_book.grade <= 3) {
        m_out.Write(FormatText(
            "│    │  %5.0f │  %5.0f │后      │%7.0f │%7.0f │  %c%3.0f  │        │      │ \n", v[1],
            v[5], v[9], v[12], back, v[15]));
        m_out.Write("│    ├────┼────┼────┼────┼────┼────┼────┤      │ \n");
        m_out.Write(FormatText(
            "│    │  %5.0f │  %5.0f │前      │%7.0f │%7.0f │  %c%3.0f  │        │      │ \n", v[2],
            v[6], v[10], v[13], fore, v[16]));
        m_out.Write(
            FormatText("│ %2d ├────┼────┼────┼────┼────┼────┼────┤      │\n", station.number));
        // Staffs of equal constants give a whole mean; different ones a tenth.
        const char* format = std::fabs(run.K1 - run.K2) >= 1
                                 ? "│    │  %5.0f │  %5.0f │后 - 前 │%c%6.0f │%c%6.0f │  %c%3.0f  "
                                   "│%c%06.1f │      │\n"
                                 : "│    │  %5.0f │  %5.0f │后 - 前 │%c%6.0f │%c%6.0f │  %c%3.0f  "
                                   "│ %c%5.0f │      │\n";
        // Both formats take the same arguments in the same order, so either fits this call. They
        // differ in the last cell, where %06.1f shows a mean of 234.5 as 0234.5.
        m_out.Write(FormatText(format, v[3], v[7], SignOf(e1), std::fabs(e1), SignOf(e2),
                               std::fabs(e2), checks, v[17], mean, v[18]));
    } else {
        // The blank cells take the place of values 1, 5, 2 and 6 and must stay as wide as the
        // filled ones.
        m_out.Write(FormatText(
            "│    │        │        │后      │%7.0f │%7.0f │  %c%3.0f  │        │      │ \n", v[9],
            v[12], back, v[15]));
        m_out.Write("│    ├────┼────┼────┼────┼────┼────┼────┤      │ \n");
        m_out.Write(FormatText(
            "│    │        │        │前      │%7.0f │%7.0f │  %c%3.0f  │        │      │ \n", v[10],
            v[13], fore, v[16]));
        m_out.Write(
            FormatText("│ %2d ├────┼────┼────┼────┼────┼────┼────┤      │\n", station.number));
        m_out.Write(
            FormatText("│    │  %5.0f │  %5.0f │后 - 前 │  %c%4.0f │  %c%4.0f │  %c%3.0f  "
                       "│%c%06.1f │      │\n",
                       v[3], v[7], SignOf(e1), std::fabs(e1), SignOf(e2), std::fabs(e2), checks,
                       v[17], mean, v[18]));
    }
    m_out.Write("│    ├────┼────┼────┴────┴────┴────┴────┤      │\n");
    // The distance difference and its running sum are scaled by a tenth for print: a value of 12
    // appears as 1.2.
    m_out.Write(FormatText(
        "│    │  %c%3.1f  │  %c%3.1f  │                                                │      │\n",
        d, v[4] * 0.1, sumD, v[8] * 0.1));
    // With no page end the rule leads into the next station's box; any other flag closes the box,
    // since a page break follows.
    m_out.Write(station.pageFlag == PageEnd::None
                    ? "├──┼────┼────┼────┬────┬────┬────┬────┤      │\n"
                    : "└──┴────┴────┴────────────────────────┴───┘\n");
}

void CLevelFieldBookReport::WriteSectionEnd(const LevelRun& run, const LevelStation& station) {
    // The totals depend on sectionEnd and the page break on pageFlag, two separate fields, so both
    // are tested. The figures belong to the run, not to the station.
    if (station.sectionEnd)
        m_out.Write(FormatText(
            "  测段高差 = %.5lf 米      路线总长 = %.3lf 米      前后距累计差 = %.3lf 米\n",
            run.sectionHeightDifference, run.routeLength, run.accumulatedDistanceDifference));
    // No border is drawn after this break, because a run header brings its own.
    if (station.pageFlag == PageEnd::SectionEnd) m_out.Write("\n\f");
    // A full page: the next page starts with the top border alone.
    if (station.pageFlag == PageEnd::PageFull) m_out.Write(std::string("\f\n\n\n") + kTopBorder);
}

}  // namespace vemo::comm

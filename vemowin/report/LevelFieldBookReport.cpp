/*
 * Builds a levelling record book in the word processor by appending text at the working range
 * m_range and formatting it piece by piece. Cover and run headers are loose text, while station
 * lines are gathered with "│" between their cells until a station with a page flag has them
 * converted into a table. That conversion relies on two things the writers keep in step: m_range
 * must cover exactly the gathered lines, and m_tableRows must equal their number. A run's header
 * therefore has to come before its stations, since it places the range and appends the column
 * heads of the first table.
 */
#include "vemowin/report/LevelFieldBookReport.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemowin/fieldbook/PlaneReduction.h"

namespace vemo {

std::optional<std::string> CWordLevelFieldBookReport::CreateReport(const std::string& sz0Path) {
    FieldBookMessages messages{kAppTitle};
    if (!ConfirmLevelFieldBookPath(sz0Path, messages)) return std::nullopt;
    std::optional<LevelFieldBook> book =
        ReadLevelFieldBook(sz0Path, FieldBookVariant::MainProgram, messages);
    if (!book) return std::nullopt;
    // Kept as a member because the writers take the cover, the grade, the reading method and the
    // line count from it.
    m_book = std::move(*book);
    ShowProgress(0, "正在初始化......");
    return BuildAndHandOver(sz0Path, ".ta2.doc", [&] {
        if (m_book.cover.present) WriteCover();
        for (const LevelRun& run : m_book.runs) {
            WriteRunHeader(run);
            for (const LevelStation& station : run.stations) {
                WriteStationRows(run, station);
                if (station.sectionEnd)
                    Plain(
                        FormatText("  测段高差 = %.5lf 米      路线总长 = %.3lf 米      "
                                   "前后距累计差 = %.3lf 米\n",
                                   run.sectionHeightDifference, run.routeLength,
                                   run.accumulatedDistanceDifference));
                // WriteStationRows has already converted the page's rows for this same flag, so
                // the form feed falls after the finished table and the next one starts on a new
                // page.
                if (station.pageFlag != PageEnd::None) Plain("\f");
            }
        }
    });
}

// Labels and layout texts are plain, values read from the files underlined;
// each leaves the working range collapsed behind it.
void CWordLevelFieldBookReport::Plain(const std::string& text) {
    Append(text);
    m_range.SetUnderline(kWordUnderlineNone);
    // Without the collapse the next Append would extend this range, and the underline set for the
    // next piece would restyle this text as well.
    m_range.Collapse(kWordCollapseEnd);
}

void CWordLevelFieldBookReport::Underlined(const std::string& text) {
    Append(text);
    m_range.SetUnderline(kWordUnderlineSingle);
    m_range.Collapse(kWordCollapseEnd);
}

void CWordLevelFieldBookReport::WriteCover() {
    ShowProgress(1, "正在生成封面......");
    MoveToEnd();
    m_range.GetParagraphs().SetAlignment(kWordAlignCenter);
    WriteCoverTitlePage();
    ShowProgress(5);
    WriteCoverInstrumentPage();
    MoveToEnd();
    m_range.GetParagraphs().SetAlignment(kWordAlignRight);
    Plain("观测者 ");
    // Observer and recorder are left as underlined blanks to fill in; no cover token is read for
    // them.
    Underlined("          .\n\n");
    Plain("记簿者 ");
    Underlined("          .\n\n");
    Plain("\n");
    Plain(" \n\f\n   ");
    MoveToEnd();
    // Goes back to left alignment so that the run headers do not take over the right alignment of
    // the signature lines.
    m_range.GetParagraphs().SetAlignment(kWordAlignLeft);
    ShowProgress(10, "正在生成报表......");
}

void CWordLevelFieldBookReport::WriteCoverTitlePage() {
    const LevelCover& c = m_book.cover;
    static const char* const kGrades[5] = {"一   ", "二   ", "三   ", "四   ", "五   "};
    Plain("\n\n\n");
    Underlined(c.Token(1, 0));
    Plain(" 至 ");
    Underlined(c.Token(1, 1));
    Plain(" \n\n\n");
    ShowProgress(2);
    // The clamp keeps the index within the five names: grade 3 gives index 2, "三", while a grade
    // of 0 prints as "一" and one of 7 as "五".
    Plain(kGrades[std::clamp(m_book.grade, 1, 5) - 1]);
    Plain("等   水   准   观   测   手   簿   No. ");
    Underlined(c.Token(2, 0));
    Plain(" \n\n\n");
    ShowProgress(3);
    Plain("\n\n\n\n\n\n前 接 手 簿 号 数: ");
    Underlined(c.Token(3, 0));
    Plain("    后 接 手 簿 号 数: ");
    Underlined(c.Token(3, 1));
    Plain("\n\n\n");
    Underlined(c.Token(4, 0));
    Plain("年\n\n\n");
    ShowProgress(4);
    Underlined(c.Token(5, 0));
    Plain(" \n\f\n\n");
}

void CWordLevelFieldBookReport::WriteCoverInstrumentPage() {
    const LevelCover& c = m_book.cover;
    MoveToEnd();
    m_range.GetParagraphs().SetAlignment(kWordAlignLeft);
    // Writes one cover line as label and value pairs, labels plain and values underlined, then
    // closes it with the plain text end, which carries the unit and the line breaks.
    auto line = [&](std::initializer_list<std::pair<const char*, std::string>> pieces,
                    const char* end) {
        for (const auto& [label, value] : pieces) {
            Plain(label);
            Underlined(value);
        }
        Plain(end);
    };
    line({{"  水准路线由  ", c.Token(6, 0)}, {" 起经 ", c.Token(6, 1)}, {" 至 ", c.Token(6, 2)}},
         " 止 \n\n");
    ShowProgress(6);
    line({{"  仪器名称   ", c.Token(7, 0)}, {"\t\tNo.", c.Token(7, 1)}}, "  \n\n");
    line({{"  制造厂名   ", c.Token(8, 0)}}, "  \n\n");
    ShowProgress(7);
    line({{"  望远镜放大倍率   ", c.Token(9, 0)},
          {"\t\t视距乘常数  ", c.Token(9, 1)},
          {"\t\t视距加常数  ", c.Token(9, 2)}},
         " m \n\n");
    ShowProgress(8);
    // The test compares text, so just the exact token "0" stands for no micrometer; "0.0" or an
    // empty token takes the first branch and is printed as a value.
    if (c.Token(10, 1) != "0") {
        line({{"  水准器分划值   ", c.Token(10, 0)}, {"\t\t测微器分划值   ", c.Token(10, 1)}},
             "  \n\n");
        line({{"  倾斜螺旋分划值   ", c.Token(11, 0)}}, "  \n\n");
    } else {
        // No micrometer: neither its value nor the tilting screw's is shown.
        line({{"  水准器分划值   ", c.Token(10, 0)}}, "\t\t测微器分划值   ");
        Plain("  \n");
        line({{"  倾斜螺旋分划值   ", "        "}}, "  \n\n");
    }
    line({{"  仪器检查校正情况   ", c.Token(12, 0)}}, "  \n\n");
    line({{"  标尺名称 ", c.Token(13, 0)},
          {"\t\tNo. ", c.Token(13, 1)},
          {"\t\tNo. ", c.Token(13, 2)}},
         "  \n\n");
    line({{"  制造厂名    ", c.Token(14, 0)}}, "  \n\n");
    ShowProgress(9);
    // Both constants go into one value, so the underline runs through the blanks between them.
    line({{"  读数差常数 ", c.Token(15, 0) + "   " + c.Token(15, 1)}}, "  \n\n");
    line({{"  刻划间隔   ", c.Token(16, 0)}}, "cm\n\n");
    line({{"  标尺检查校正情况     ", c.Token(17, 0)}}, "\n\n");
}

// Writes the loose header text of a run and then its four column-head lines, leaving m_range over
// those lines for the station rows to extend. Grades 1 to 3 get the temperature, cloud and wind
// line as well as soil and sun direction; for higher grades that line is left out and the last two
// are printed as underlined blanks.
void CWordLevelFieldBookReport::WriteRunHeader(const LevelRun& run) {
    const LevelRunTexts& t = run.texts;
    const LevelRunDate& d = run.date;
    m_tableRows = 0;
    MoveToEnd();
    Plain("\n 往测自 ");
    Underlined(t[kSlotStartPoint]);
    Plain(" 至 ");
    Underlined(t[kSlotEndPoint]);
    // The stored year may be short: 98 prints as 1998 and 15 as 2015.
    Plain(FormatText("\t\t\t\t\t\t\t\t\t\t\t%4d年%3d月%3d日\n", FourDigitYear(d.year), d.month,
                     d.day));
    Plain(" 时  刻 始");
    Underlined(FormatText("%3d", d.startHour));
    Plain("时 ");
    Underlined(FormatText("%02d", d.startMinute));
    Plain("分\t\t\t末");
    Underlined(FormatText("%3d", d.endHour));
    Plain("时 ");
    Underlined(FormatText("%02d", d.endMinute));
    Plain("分\t\t\t\t成    像  ");
    Underlined(t[kSlotImaging]);
    Plain("\n");
    if (m_book.grade <= 3) {
        Plain(" 温  度 ");
        Underlined(FormatText("%3.1f", d.temperature));
        Plain(" 度\t\t\t\t\t云    量  ");
        Underlined(t[kSlotCloud]);
        Plain("\t\t\t\t风向风速  ");
        Underlined(t[kSlotWindDirection] + " " + t[kSlotWindSpeed]);
        Plain(" \n");
    }
    bool full = m_book.grade <= 3;
    Plain(" 天  气 ");
    Underlined(t[kSlotWeather]);
    Plain("\t\t\t\t\t\t道路土质  ");
    Underlined(full ? t[kSlotSoil] : "      ");
    Plain("\t\t\t太阳方向  ");
    Underlined(full ? t[kSlotSunDirection] : "    ");
    Plain(" \n\n");
    // The range restarts here, behind the header text, so that the header stays out of the table.
    // From here on Append is used instead of Plain, because Plain would collapse the range and
    // lose the lines gathered so far.
    MoveToEnd();
    bool faces = m_book.readingMethod == 2;
    // The head lines hold eight separators each, empty cells included, to match the nine columns
    // ConvertStationRows asks for.
    Append(faces ? "测 │后  下│前  下│方  向│黑  面│红  面││高  差│备  考\n"
                 : "测 │后  下│前  下│方  向│基  本│辅  助││高  差│备  考\n");
    Append(faces ? "站│后  上│前  上│及│││K 加 黑││\n" : "站│后  上│前  上│及│││基 加 K││\n");
    Append(faces ? "编│后  距│前  距││││减  红││\n" : "编│后  距│前  距││││减  辅││\n");
    Append(faces ? "号│视距差 d│累计差 D│尺  号│中  丝│中  丝││中  数│\n"
                 : "号│视距差 d│累计差 D│尺  号│分  划│分  划││中  数│\n");
    m_tableRows = m_headRows = 4;
}

// Appends the four lines of a station: back, front, back minus front, and the distance
// differences. Reading method 1 also fills the first two distance columns of the back and front
// lines, which are empty otherwise.
void CWordLevelFieldBookReport::WriteStationRows(const LevelRun& run, const LevelStation& st) {
    const auto& v = st.value;
    const auto& s = st.signs;  // of values 4, 8, 16, 17, 18, 15
    double e1 = v[9] - v[10], e2 = v[12] - v[13];
    // Signs are taken before fabs drops them, because they are printed as a character of their own
    // in front of a padded number. Readings of 1523 and 1786 give -263, printed as a sign and 263.
    char s1 = SignOf(e1), s2 = SignOf(e2);
    e1 = std::fabs(e1), e2 = std::fabs(e2);
    if (m_book.readingMethod == 1) {
        Append(FormatText("│%5.0f│%5.0f│后│%7.0f│%7.0f│%c%3.0f││\n", v[1], v[5], v[9], v[12], s[5],
                          v[15]));
        Append(FormatText("%d│%5.0f│%5.0f│前│%7.0f│%7.0f│%c%3.0f││\n", st.number, v[2], v[6], v[10],
                          v[13], s[2], v[16]));
        // When the two constants differ by 1 or more the mean keeps one decimal and is padded with
        // zeros, so 263.5 prints as 0263.5; otherwise it is printed as a whole number.
        const char* row = std::fabs(run.K1 - run.K2) >= 1
                              ? "│%5.0f│%5.0f│后 - 前│%c%6.0f│%c%6.0f│%c%3.0f│%c%06.1f│\n"
                              : "│%5.0f│%5.0f│后 - 前│%c%6.0f│%c%6.0f│%c%3.0f│%c%5.0f│\n";
        Append(FormatText(row, v[3], v[7], s1, e1, s2, e2, s[3], v[17], s[4], v[18]));
    } else {
        Append(FormatText("│││后│%7.0f│%7.0f│%c%3.0f││\n", v[9], v[12], s[5], v[15]));
        Append(FormatText("%d│││前│%7.0f│%7.0f│%c%3.0f││\n", st.number, v[10], v[13], s[2], v[16]));
        Append(FormatText("│%5.0f│%5.0f│后 - 前│%c%4.0f│%c%4.0f│%c%3.0f│%c%06.1f│\n", v[3], v[7],
                          s1, e1, s2, e2, s[3], v[17], s[4], v[18]));
    }
    // Values 4 and 8 are held in tenths of the printed unit: 12 prints as 1.2.
    Append(FormatText("│%c%3.1f│%c%3.1f││││││\n", s[0], v[4] * 0.1, s[1], v[8] * 0.1));
    m_tableRows += 4;
    if (st.pageFlag != PageEnd::None) ConvertStationRows(st.line);
}

void CWordLevelFieldBookReport::ConvertStationRows(int line) {
    const int rows = m_tableRows, heads = m_headRows;
    Guarded([&] {
        CWordTable table = m_range.ConvertToTable("│", rows, 9);
        // The remarks column is one cell over the station rows.
        if (rows > heads + 1) table.Cell(heads + 1, 9).Merge(table.Cell(rows, 9));
        // With heads and two stations there are 12 rows, and top takes 5 and 9. In a later table
        // of the run heads is 0, so two stations start at rows 1 and 5.
        for (int top = heads + 1; top + 3 <= rows; top += 4) {
            // Columns 4 to 8 of a station's distance row are one cell.
            table.Cell(top + 3, 4).Merge(table.Cell(top + 3, 8));
            // The station number stands once over its four rows.
            CWordCell number = table.Cell(top, 1);
            number.Merge(table.Cell(top + 3, 1));
            number.SetVerticalAlignment(kWordCellAlignCenter);
        }
        table.GetRange().GetParagraphs().SetAlignment(kWordAlignCenter);
    });
    MoveToEnd();
    // Clearing both counts makes the next page's table start with a station row; column heads come
    // back with the next run header.
    m_tableRows = m_headRows = 0;
    ShowProgress(line * 80 / std::max(m_book.lineCount, 1) + 10);
}

}  // namespace vemo

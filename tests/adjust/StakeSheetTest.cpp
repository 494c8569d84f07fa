// The stake handover sheet: paging of fifteen rows, listed stakes first, the
// other points after them, blank rows filling the last page, and the
// messages for a missing file, a short line and an unknown name.
#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/FakePlatform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

// Parse finds the rows by this line: whatever line follows it is taken as a row, so it must match
// the written separator byte for byte.
const char* kSeparator = "┠──────┼─────┼──────┼──────┼───────────┨";
const char* kBlankRow =
    "┃            │          │            │            │                      ┃";
const char* kFooterTop = "┗━━━━━━┷━━━━━┷━━━━━━┷━━━━━━┷━━━━━━━━━━━┛";

// A test fills the record with Network, writes the input with WritePin, lets Run produce the
// sheet, then reads it back with Sheet and splits it with Parse. The helpers work under
// strDataPath while the engine gets folder.Files(), so both must lead to the same folder.
class StakeSheet : public ::testing::Test {
protected:
    // Points P01, P02, ... at X = 1000 + p, Y = 2000 + 2p; the first two known.
    void Network(int points) {
        // Starting from a fresh record matters because the loop appends: a second call in the same
        // test would otherwise add its points to those of the first.
        record = CRead();
        record.m_nKnown = 2;
        record.m_nPoint = points;
        for (int p = 0; p < points; ++p) {
            record.m_strNames.push_back(vemo::FormatText("P%02d", p + 1));
            record.m_dX.push_back(1000.0 + p);
            record.m_dY.push_back(2000.0 + 2 * p);
        }
    }
    void WritePin(const std::string& utf8) const {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before Run reads it.
        std::ofstream(strDataPath + "stakes.PIN", std::ios::binary) << utf8;
    }
    void Run() {
        // No adjustment is run: the sheet is written straight from the record, so the coordinates
        // set by Network are the ones expected in the rows.
        CPlaneAdjust adjust(record, folder.Files(), vemo::CVemowinSettings(),
                            vemo::SilentProgress(), 1);
        adjust.WriteStakeHandoverSheet();
    }
    std::vector<std::string> Sheet() const {
        std::vector<std::string> lines;
        vemo::ReadTextLines(strDataPath + "stakes.JZB", lines);
        return lines;
    }
    // Row contents in order, each a row line; pages end with a form feed.
    struct Layout {
        // Blank filler rows are kept as well, so a full page holds fifteen entries however many
        // points it lists.
        std::vector<std::vector<std::string>> pages;  // row lines per page
        int footers = 0;
    };
    static Layout Parse(const std::vector<std::string>& lines) {
        Layout l;
        bool open = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("资料、桩点交接签认单") != std::string::npos) {
                l.pages.emplace_back();
                open = true;
            }
            // Cut off right after a separator, a sheet yields no row for it. A title must have
            // come earlier, since back() needs a page to exist.
            if (lines[i] == kSeparator && i + 1 < lines.size())
                l.pages.back().push_back(lines[i + 1]);
            // Clearing open lets each title count one footer at most; a page broken off before its
            // footer adds a page but no footer.
            if (lines[i] == kFooterTop && open) ++l.footers, open = false;
        }
        return l;
    }
    // Twelve bytes equal the field's twelve columns only for ASCII names such as those Network
    // makes; "         P05" is trimmed to "P05". A row shorter than three bytes would make substr
    // throw.
    static std::string NameOf(const std::string& row) {
        // "┃%12s│...": the name field follows the 3-byte bar.
        return vemo::Trim(row.substr(3, 12));
    }

    // Each test gets its own folder, but the cases looped over inside one test share it along with
    // the platform, so they must clear what the case before left behind.
    ScopedDataFolder folder{"stakes"};
    CRead record;
    vemo::FakePlatform platform;
};

}  // namespace

TEST_F(StakeSheet, PagesOfFifteenRowsListTheStakesFirstThenTheOtherPoints) {
    struct Case {
        const char* what;
        int points;
        const char* pin;
        std::vector<std::string> listed;  // names in the order of the file
        size_t pages;
    };
    // Twenty points need two pages, 30 rows with the last 10 blank; fifteen points fill one page
    // exactly and leave no blank row. The first input also has a lower-case name, an empty line,
    // and spaces, ASCII commas and full-width commas as separators.
    const Case cases[] = {
        {"three stakes of twenty points, blanks and both separators",
         20,
         "p05 木桩 左\nP12,混凝土桩,右\n\nP03，钢钉，中\n",
         {"P05", "P12", "P03"},
         2},
        {"an empty file and fifteen points", 15, "", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.messages.clear();
        Network(c.points);
        WritePin(c.pin);
        Run();
        const Layout l = Parse(Sheet());
        ASSERT_EQ(l.pages.size(), c.pages);
        EXPECT_EQ(l.footers, static_cast<int>(c.pages));
        std::vector<std::string> rows;
        for (const auto& page : l.pages) {
            EXPECT_EQ(page.size(), 15u);
            rows.insert(rows.end(), page.begin(), page.end());
        }
        // The stakes keep the order of the input file and the rest follow in record order: P05,
        // P12, P03, then P01, P02, P04, P06 and so on.
        std::vector<std::string> expected = c.listed;
        for (int p = 1; p <= c.points; ++p) {
            const std::string name = vemo::FormatText("P%02d", p);
            if (std::find(c.listed.begin(), c.listed.end(), name) == c.listed.end())
                expected.push_back(name);
        }
        // Stops the test here if rows are missing, because the loop below indexes rows up to
        // expected.size().
        ASSERT_GE(rows.size(), expected.size());
        std::vector<std::string> names;
        for (size_t r = 0; r < expected.size(); ++r) names.push_back(NameOf(rows[r]));
        EXPECT_EQ(names, expected);
        // The last page is filled with blank rows.
        for (size_t r = expected.size(); r < rows.size(); ++r) EXPECT_EQ(rows[r], kBlankRow) << r;
        EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    }
}

TEST_F(StakeSheet, RowsAreLaidOutInGb18030Widths) {
    Network(20);
    WritePin("p05 木桩 左\nP12,混凝土桩,右\n\nP03，钢钉，中\n");
    Run();
    const Layout l = Parse(Sheet());
    ASSERT_FALSE(l.pages.empty());
    ASSERT_GE(l.pages[0].size(), 2u);
    // Widths in GB18030 bytes: a Chinese character counts two.
    EXPECT_EQ(l.pages[0][0],
              "┃         P05│      木桩│   1004.0000│   2008.0000│                    左┃");
    EXPECT_EQ(l.pages[0][1],
              "┃         P12│  混凝土桩│   1011.0000│   2022.0000│                    右┃");
}

TEST_F(StakeSheet, APageHasItsTitleHeaderAndSignatureLines) {
    // Fifteen points make exactly one full page, which is why a single form feed is expected
    // below.
    Network(15);
    WritePin("");
    Run();
    const auto lines = Sheet();
    // The page: two empty lines, the title, an empty line, the five header lines.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], std::string(30, ' ') + "资料、桩点交接签认单");
    EXPECT_EQ(lines[4], "┏━━━━━━┯━━━━━┯━━━━━━━━━━━━━┯━━━━━━━━━━━┓");
    EXPECT_EQ(lines[8],
              "┃            │ 类     型│  （米）    │   （米）   │                      ┃");
    // The page ends with the signature lines and a form feed.
    const std::string bytes = ReadBytes(strDataPath + "stakes.JZB");
    // Without this check, size() - 7 would wrap round on a shorter file. The seven bytes are three
    // CR LF pairs and the form feed, compared raw because splitting into lines would hide the line
    // ends.
    ASSERT_GE(bytes.size(), 7u);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "\r\n\r\n\r\n\f");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
}

TEST_F(StakeSheet, MessagesForBadInput) {
    struct Case {
        const char* name;
        const char* pin;  // nullptr: no file
        std::vector<std::string> messages;
        // -1 means that no sheet may exist at all; otherwise the count includes blank filler rows.
        int rows;  // rows written
        int footers;
    };
    // In the second case the empty line is skipped yet counted, so the faulty line is number 3;
    // P01 is already written, P03 is not reached and no footer follows. In the third the name is
    // reported in upper case, and the four points plus eleven blanks make fifteen rows.
    const Case cases[] = {
        {"no file", nullptr, {"交桩点信息文件不存在，将不自动形成交桩表!"}, -1, 0},
        {"short line ends the sheet where it stands",
         "P01 桩 备注\n\nP02 桩\nP03 桩 备注\n",
         {"交桩点信息文件第3行格式错!"},
         1,
         0},
        {"unknown name gives no row",
         "x99 桩 备注\nP04 桩 备注\n",
         {"信息文件中第1行点名X99在控制网中不存在!"},
         15,
         1},
    };
    for (const Case& c : cases) {
        // A sheet left by the previous case would satisfy the existence check below, and a
        // left-over input file would spoil a case that wants none.
        fs::remove(strDataPath + "stakes.JZB");
        fs::remove(strDataPath + "stakes.PIN");
        platform.messages.clear();
        Network(4);
        if (c.pin) WritePin(c.pin);
        Run();
        std::vector<std::string> texts;
        for (const auto& m : platform.messages) texts.push_back(m.text);
        EXPECT_EQ(texts, c.messages) << c.name;
        EXPECT_EQ(fs::exists(strDataPath + "stakes.JZB"), c.rows >= 0) << c.name;
        // With no sheet expected there is nothing to parse.
        if (c.rows < 0) continue;
        const Layout l = Parse(Sheet());
        ASSERT_EQ(l.pages.size(), 1u) << c.name;
        EXPECT_EQ(static_cast<int>(l.pages[0].size()), c.rows) << c.name;
        EXPECT_EQ(l.footers, c.footers) << c.name;
    }
}

TEST_F(StakeSheet, ASheetThatCannotBeWrittenIsReported) {
    Network(4);
    WritePin("P01 桩 备注\n");
    // A directory under the sheet's own name makes the write fail with EISDIR, whose system text
    // the message must carry.
    fs::create_directory(strDataPath + "stakes.JZB");
    Run();
    ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
    EXPECT_EQ(platform.messages[0].text,
              "写文件'" + strDataPath + "stakes.JZB'出错:" + std::strerror(EISDIR) + "!");
    // The failed write must leave what stood at the target in place and no temporary file beside
    // it.
    EXPECT_TRUE(fs::is_directory(strDataPath + "stakes.JZB"));
    EXPECT_FALSE(fs::exists(strDataPath + "stakes.JZB.vemo-tmp"));
}

// The link program's text record books and the main program's document
// record books print one computation: for the same field books every
// number of every observation, station and result row is the same in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/LevelFieldBookReport.h"
#include "vemocomm/core/PlaneFieldBookReport.h"
#include "vemowin/report/LevelFieldBookReport.h"
#include "vemowin/report/PlaneFieldBookReport.h"
#include "vemowin/report/ReportProgress.h"
#include "vemowin/report/WordDocument.h"

namespace vemo::comm::test {
namespace {

struct SilentReportProgress : IReportProgress {
    void ShowProgress(int, const std::string&) override {}
};

using Row = std::vector<double>;  // the signed numbers of one row, in order

// The numbers of a text: whole blank-separated tokens that are numbers; a
// lone sign belongs to the number right after it.
void AddNumbers(const std::string& text, Row& row) {
    std::istringstream in(text);
    std::string token, sign;
    while (in >> token) {
        if (token == "+" || token == "-") {
            sign = token;
            continue;
        }
        char* end = nullptr;
        double value = std::strtod(token.c_str(), &end);
        if (end != token.c_str() && *end == '\0') row.push_back(sign == "-" ? -value : value);
        sign.clear();
    }
}

bool HasAny(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.find(w) != std::string::npos) return true;
    return false;
}

// Head, round and closing-difference rows carry labels, not observations.
const std::initializer_list<const char*> kLabels = {"照",  "点  号", "第", "归零差",
                                                    "测 ", "站 ",    "编", "号 "};

// The rows of the document's tables with numbers, the first column left out
// (names and station numbers stand there).
std::vector<Row> DocumentRows(const CWordDocument& doc) {
    std::vector<Row> rows;
    for (const auto& table : doc.Data().tables) {
        for (const auto& cells : table.rows) {
            Row row;
            std::string all;
            for (size_t c = 1; c < cells.size(); ++c)
                if (cells[c].span > 0 && !cells[c].mergedAbove) all += " " + cells[c].text + " ";
            if (HasAny(cells.empty() ? "" : cells[0].text + all, kLabels)) continue;
            AddNumbers(all, row);
            if (!row.empty()) rows.push_back(row);
        }
    }
    return rows;
}

// The rows of a text book's boxes with numbers, the first column left out.
std::vector<Row> TextRows(const std::string& path, const char* firstColumnEnd) {
    std::vector<Row> rows;
    std::istringstream in(DecodeText(ReadBytes(path)));
    for (std::string line; std::getline(in, line);) {
        size_t cut = line.find(firstColumnEnd);
        if (cut == std::string::npos || line.find("├") != std::string::npos ||
            HasAny(line, kLabels))
            continue;
        std::string rest = line.substr(cut + std::string(firstColumnEnd).size());
        for (const char* box : {"│", "┃"})
            for (size_t at; (at = rest.find(box)) != std::string::npos;) rest.replace(at, 3, " ");
        Row row;
        AddNumbers(rest, row);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

class RecordBookNumbersTest : public ::testing::Test {
protected:
    std::string Copy(const std::string& name) {
        // The link program's fixtures; this folder has none of its own.
        auto fixture = std::filesystem::path(VEMO_FIXTURES "/../../vemocomm/fixtures/" + name);
        return m_home.Write(name, ReadBytes(fixture.lexically_normal().string()));
    }
    CommTempHome m_home;
    FakePlatform m_fake;
    SilentReportProgress m_progress;
};

TEST_F(RecordBookNumbersTest, PlaneBooksPrintTheSameNumbers) {
    std::string pg0 = Copy("fieldbook.PG0");
    Copy("fieldbook.pfm");
    CWordPlaneFieldBookReport document(m_progress);
    ASSERT_TRUE(document.CreateReport(pg0)) << m_fake.MessageLog();
    auto ta2 = CPlaneFieldBookReport().CreateReport(pg0);
    ASSERT_TRUE(ta2) << m_fake.MessageLog();
    std::vector<Row> inDocument = DocumentRows(document.Document());
    std::vector<Row> inText = TextRows(*ta2, "┃");
    EXPECT_GT(inText.size(), 20u);
    EXPECT_EQ(inText, inDocument);
}

TEST_F(RecordBookNumbersTest, LevelBooksPrintTheSameNumbers) {
    for (const char* book : {"level4", "level2"}) {
        std::string sz0 = Copy(std::string(book) + ".SZ0");
        CWordLevelFieldBookReport document(m_progress);
        ASSERT_TRUE(document.CreateReport(sz0)) << m_fake.MessageLog();
        auto ta1 = CLevelFieldBookReport().CreateReport(sz0);
        ASSERT_TRUE(ta1) << m_fake.MessageLog();
        std::vector<Row> inText = TextRows(*ta1, "│    │");
        EXPECT_GT(inText.size(), 7u) << book;
        EXPECT_EQ(inText, DocumentRows(document.Document())) << book;
    }
}

}  // namespace
}  // namespace vemo::comm::test

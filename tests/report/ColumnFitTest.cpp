// Column widths of the report tables: a column narrower than its text and a
// merged heading wider than its columns are widened.
#include <gtest/gtest.h>

#include "vemowin/report/ColumnFit.h"

using namespace vemo;

namespace {

// Points a cell needs: full-width characters one em each at the size, the
// cell margins (108 twips a side) and 1.5 points of play.
float ChineseCellWidth(int characters, float size) {
    return characters * size + 2 * 5.4f + 1.5f;
}

word::CellData Cell(const std::string& text, int span = 1) {
    word::CellData cell;
    cell.text = text;
    cell.format.size = 10.0f;
    cell.span = span;
    return cell;
}

// Three columns of 60 points; a heading of eight Chinese characters over the
// first two (100.3 points needed, 120 there) or over all three.
TEST(ColumnFit, AMergedHeadingWiderThanItsColumnsWidensThemEvenly) {
    const std::string heading = "点位误差厘米精度";  // eight characters
    const float need = ChineseCellWidth(8, 10.0f);
    struct Case {
        const char* what;
        float width;           // of each column before fitting
        std::string ordinary;  // the text of the row's third cell
        std::vector<float> expected;
    } cases[] = {
        // No ordinary cell is short: only the heading widens its columns.
        {"no short column", 40, "1", {need / 2, need / 2, 40}},
        // The third column is short too: it takes what it needs first.
        {"a short column", 40, "一二三四五", {need / 2, need / 2, ChineseCellWidth(5, 10.0f)}},
        // Wide enough already: nothing changes.
        {"wide enough", 60, "1", {60, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        word::TableData table;
        table.columns = 3;
        table.widths = {c.width, c.width, c.width};
        word::CellData covered = Cell("", 0);
        table.rows = {{Cell(heading, 2), covered, Cell("")},
                      {Cell("1"), Cell("2"), Cell(c.ordinary)}};
        FitColumnsToText(table);
        ASSERT_EQ(table.widths.size(), 3u);
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(table.widths[k], c.expected[k], 0.01f) << k;
    }
}

}  // namespace

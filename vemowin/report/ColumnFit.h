// Column widths that hold their text. A table converted from delimited rows
// starts with equal columns, which the word processor fills with the report's
// monospaced font: a column narrower than its widest text breaks numbers
// across lines. Here each column is widened to its text, taking the room from
// columns with space to spare, so the table keeps its width where it can.
#pragma once

#include <string>
#include <string_view>

#include "vemowin/report/WordDocument.h"

namespace vemo {

// What a cell shows: a centred cell's lines without the blanks that padded
// them to a fixed width (a word processor keeps leading blanks on the line
// and breaks the number after them when the cell is narrow); other cells as
// they are.
std::string CellDisplayText(const word::CellData& cell);

// Points that text takes in the report font at size points: Chinese is full
// width, Latin letters and digits about half (a little more, so that the
// estimate does not fall short); every character beyond ASCII counts as full
// width. A text of several lines ("\n") takes its longest line.
float TextWidthPoints(std::string_view text, float size);

// The width a cell needs for its text: the text and the cell's margins.
float CellWidthPoints(const word::CellData& cell);

// Widens the columns of table that are narrower than their text; the room is
// taken from columns wider than their text, in proportion to what they can
// spare. When all columns together need more than the table had, each gets
// what it needs and the table grows. Then a merged cell whose columns are
// together narrower than its text widens them evenly, whether or not any
// column was short.
void FitColumnsToText(word::TableData& table);

}  // namespace vemo

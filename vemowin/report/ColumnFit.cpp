#include "vemowin/report/ColumnFit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Encoding.h"

namespace vemo {
namespace {

// The cell margins the RTF table rows set (\trgaph108: 108 twips a side),
// and a point of play for the word processor's rounding, in points.
constexpr float kCellMargins = 2 * 5.4f;
constexpr float kPlay = 1.5f;
// Em widths: full-width characters take one; a word processor that cannot
// take the monospaced face of the font collection sets Latin letters and
// digits in its proportional face, a little over half an em (measured on
// LibreOffice's rendering of the report tables).
constexpr float kHalfWidth = 0.54f;

}  // namespace

std::string CellDisplayText(const word::CellData& cell) {
    if (cell.alignment != kWordAlignCenter) return cell.text;
    std::string text;
    size_t start = 0;
    while (start <= cell.text.size()) {
        size_t end = cell.text.find('\n', start);
        if (end == std::string::npos) end = cell.text.size();
        std::string_view line(cell.text.data() + start, end - start);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos)
            text += line.substr(first, line.find_last_not_of(' ') - first + 1);
        if (end < cell.text.size()) text += '\n';
        start = end + 1;
    }
    return text;
}

float TextWidthPoints(std::string_view text, float size) {
    float widest = 0, line = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++i;
            continue;
        }
        size_t length = std::max<size_t>(1, Utf8SequenceLength(c));
        line += (c < 0x80 ? kHalfWidth : 1.0f) * size;
        i += length;
    }
    return std::max(widest, line);
}

float CellWidthPoints(const word::CellData& cell) {
    return TextWidthPoints(CellDisplayText(cell), cell.format.size) + kCellMargins + kPlay;
}

namespace {

// Widens the columns narrower than their ordinary cells' text, taking the
// room from the others in proportion to what they can spare.
void FitColumnsToCells(word::TableData& table) {
    const size_t n = table.widths.size();
    std::vector<float> need(n, 0.0f);
    for (const auto& row : table.rows)
        for (size_t c = 0; c < n && c < row.size(); ++c)
            if (row[c].span == 1 && !row[c].mergedAbove)
                need[c] = std::max(need[c], CellWidthPoints(row[c]));
    float shortfall = 0, spare = 0;
    for (size_t c = 0; c < n; ++c) {
        shortfall += std::max(0.0f, need[c] - table.widths[c]);
        spare += std::max(0.0f, table.widths[c] - need[c]);
    }
    if (shortfall <= 0) return;
    // The share of its spare room each column gives up (all of it when the
    // table must grow).
    const float give = spare > 0 ? std::min(1.0f, shortfall / spare) : 0.0f;
    for (size_t c = 0; c < n; ++c) {
        float& w = table.widths[c];
        w = w < need[c] ? need[c] : w - give * (w - need[c]);
    }
}

// A merged cell wider than the columns under it takes the difference from
// none: its columns widen evenly.
void FitColumnsToMergedCells(word::TableData& table) {
    const size_t n = table.widths.size();
    for (const auto& row : table.rows)
        for (size_t c = 0; c < n && c < row.size(); ++c) {
            const word::CellData& cell = row[c];
            if (cell.span <= 1 || cell.mergedAbove) continue;
            const size_t span = std::min<size_t>(cell.span, n - c);
            float have = 0;
            for (size_t k = 0; k < span; ++k) have += table.widths[c + k];
            const float missing = CellWidthPoints(cell) - have;
            if (missing > 0)
                for (size_t k = 0; k < span; ++k) table.widths[c + k] += missing / span;
        }
}

}  // namespace

void FitColumnsToText(word::TableData& table) {
    FitColumnsToCells(table);
    FitColumnsToMergedCells(table);
}

}  // namespace vemo

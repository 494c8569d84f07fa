/*
 * Edits an in-memory document through small handle objects and turns it into RTF for saving.
 * Ranges, cells, columns and tables point at the same DocumentData and add positions or indexes,
 * so an edit lands directly in that shared data and no handle may outlive the CWordDocument that
 * owns it. Text enters the story through InsertAfter; ConvertToTable then swaps a stretch of it
 * for one item holding an index into the tables list. Page size and margins must be set before a
 * table is made, because its column widths are computed from them at that moment.
 */
#include "vemowin/report/WordDocument.h"

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemowin/report/RtfWriter.h"

namespace vemo {
namespace word {

// Portrait sizes, with 72 points to 25.4 mm: A4 comes out as about 595.3 by 841.9 points.
void PaperSizePoints(long paperSize, float& width, float& height) {
    constexpr float kPointsPerMm = 72.0f / 25.4f;
    switch (paperSize) {
        case kWordPaperA3:
            width = 297 * kPointsPerMm, height = 420 * kPointsPerMm;
            return;
        case kWordPaperA4:
            width = 210 * kPointsPerMm, height = 297 * kPointsPerMm;
            return;
        case kWordPaperA5:
            width = 148 * kPointsPerMm, height = 210 * kPointsPerMm;
            return;
        default:
            throw CWordException("unknown paper size " + std::to_string(paperSize));
    }
}

}  // namespace word

namespace {

using word::CellData;
using word::DocumentData;
using word::StoryItem;
using word::TableData;

bool IsParagraphMark(const StoryItem& item) {
    return item.text == "\n";
}

// Alignment of the paragraph that holds position pos: that of the next
// paragraph mark, or the open last paragraph's.
long AlignmentAt(const DocumentData& doc, size_t pos) {
    for (size_t i = pos; i < doc.story.size(); ++i)
        if (IsParagraphMark(doc.story[i])) return doc.story[i].alignment;
    return doc.endAlignment;
}

// The check also turns away -1, the index meaning no table. The reference points into doc.tables,
// so adding a table can invalidate it.
TableData& TableAt(DocumentData& doc, int table) {
    if (table < 0 || table >= static_cast<int>(doc.tables.size()))
        throw CWordException("no such table");
    return doc.tables[table];
}

// Returns at least one field, which is empty for an empty line. Neighbouring separators keep an
// empty field between them: "a||b" split at "|" becomes "a", "" and "b".
std::vector<std::string> SplitAt(const std::string& line, std::string_view separator) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        // An empty separator would match at from without moving on, and the loop would never end,
        // so the whole line becomes one field.
        size_t at = separator.empty() ? std::string::npos : line.find(separator, from);
        fields.push_back(
            line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return fields;
        from = at + separator.size();
    }
}

// One line of the range being converted: its text and the formatting of its
// first character and of its paragraph mark.
struct TableLine {
    std::string text;
    word::CharFormat format;
    bool formatSet = false;
    long alignment = kWordAlignLeft;
};

// Cuts the stretch into lines at paragraph marks, leaving out tables and page breaks. "a|b\n1|2\n"
// gives two lines, not three, because a line is open only once a character follows the last mark.
std::vector<TableLine> LinesOf(const DocumentData& doc, size_t start, size_t end) {
    std::vector<TableLine> lines;
    TableLine line;
    bool open = false;
    for (size_t i = start; i < end; ++i) {
        const StoryItem& item = doc.story[i];
        if (item.table >= 0 || item.text == "\f") continue;
        if (IsParagraphMark(item)) {
            line.alignment = item.alignment;
            lines.push_back(std::move(line));
            line = TableLine{};
            open = false;
            continue;
        }
        if (!line.formatSet) line.format = item.format, line.formatSet = true;
        line.text += item.text;
        open = true;
    }
    if (open) {
        line.alignment = AlignmentAt(doc, end);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------- range

DocumentData& CWordRange::Doc() const {
    if (!m_doc) throw CWordException("range of no document");
    return *m_doc;
}

std::string CWordRange::GetText() const {
    DocumentData& doc = Doc();
    switch (m_target.kind) {
        case CWordRangeTarget::Story: {
            std::string text;
            for (size_t i = m_target.start; i < m_target.end && i < doc.story.size(); ++i)
                text += doc.story[i].text;
            return text;
        }
        case CWordRangeTarget::Cell:
            return TableAt(doc, m_target.table).rows[m_target.row][m_target.column].text;
        case CWordRangeTarget::Table: {
            std::string text;
            for (const auto& row : TableAt(doc, m_target.table).rows) {
                // Cells covered by a merge are left out, and a tab follows each remaining cell,
                // the last included: a row of a and b reads "a\tb\t\n".
                for (const CellData& cell : row)
                    if (cell.span > 0 && !cell.mergedAbove) text += cell.text + "\t";
                text += "\n";
            }
            return text;
        }
    }
    return {};
}

void CWordRange::SetText(std::string_view text) {
    DocumentData& doc = Doc();
    if (m_target.kind == CWordRangeTarget::Cell) {
        TableAt(doc, m_target.table).rows[m_target.row][m_target.column].text = text;
        return;
    }
    if (m_target.kind == CWordRangeTarget::Table)
        throw CWordException("the text of a whole table cannot be replaced");
    // A table item erased here leaves its entry in doc.tables, so the indexes held by other items
    // and handles stay valid.
    doc.story.erase(doc.story.begin() + m_target.start, doc.story.begin() + m_target.end);
    // InsertAfter inserts at the range's end, and the old end could lie past the shortened story.
    m_target.end = m_target.start;
    InsertAfter(text);
}

void CWordRange::Collapse(long direction) {
    if (m_target.kind != CWordRangeTarget::Story)
        throw CWordException("only a range of text can be collapsed");
    if (direction == kWordCollapseStart)
        m_target.end = m_target.start;
    else
        m_target.start = m_target.end;
}

void CWordRange::InsertAfter(std::string_view text) {
    DocumentData& doc = Doc();
    if (m_target.kind == CWordRangeTarget::Cell) {
        TableAt(doc, m_target.table).rows[m_target.row][m_target.column].text += text;
        return;
    }
    if (m_target.kind != CWordRangeTarget::Story)
        throw CWordException("text cannot be appended to a whole table");
    // Read before inserting: new marks take the alignment of the paragraph being split, or
    // endAlignment when the text goes after the last mark.
    long alignment = AlignmentAt(doc, m_target.end);
    std::vector<StoryItem> items;
    for (size_t i = 0; i < text.size();) {
        // Makes one item per UTF-8 character: the seven bytes of "标题\n" become three items. The
        // lower bound of 1 keeps the loop moving if the length is 0, and the upper bound keeps a
        // cut-off sequence inside the text.
        size_t lead = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
        size_t n = std::min(std::max<size_t>(lead, 1), text.size() - i);
        StoryItem item;
        item.text = std::string(text.substr(i, n));
        item.alignment = alignment;
        items.push_back(std::move(item));
        i += n;
    }
    doc.story.insert(doc.story.begin() + m_target.end, items.begin(), items.end());
    m_target.end += items.size();
}

void CWordRange::SetUnderline(long underline) {
    ApplyFormat(-1.0f, underline != kWordUnderlineNone ? 1 : 0);
}

// Sets one property without disturbing the other: a size not above zero and a negative underline
// both mean leave it as it is.
void CWordRange::ApplyFormat(float size, int underline) {
    DocumentData& doc = Doc();
    auto apply = [&](word::CharFormat& format) {
        if (size > 0) format.size = size;
        if (underline >= 0) format.underline = underline != 0;
    };
    switch (m_target.kind) {
        case CWordRangeTarget::Story:
            for (size_t i = m_target.start; i < m_target.end; ++i) apply(doc.story[i].format);
            break;
        case CWordRangeTarget::Cell:
            apply(TableAt(doc, m_target.table).rows[m_target.row][m_target.column].format);
            break;
        case CWordRangeTarget::Table:
            for (auto& row : TableAt(doc, m_target.table).rows)
                for (CellData& cell : row) apply(cell.format);
            break;
    }
}

CWordTable CWordRange::ConvertToTable(std::string_view separator, long rows, long columns) {
    DocumentData& doc = Doc();
    if (m_target.kind != CWordRangeTarget::Story)
        throw CWordException("only a range of text can become a table");
    if (rows < 1 || columns < 1) throw CWordException("a table needs a row and a column");
    std::vector<TableLine> lines = LinesOf(doc, m_target.start, m_target.end);
    TableData table;
    table.columns = static_cast<int>(columns);
    float width = 0, height = 0;
    word::PaperSizePoints(doc.paperSize, width, height);
    // Equal columns across the space between the margins: on A4 with 60 point margins, two columns
    // get about (595.3 - 120) / 2 = 237.6 points each.
    table.widths.assign(columns, (width - doc.leftMargin - doc.rightMargin) / columns);
    // Every line of the range becomes a row, so nothing written is lost when
    // the count passed is short.
    size_t rowCount = std::max<size_t>(rows, lines.size());
    table.rows.assign(rowCount, std::vector<CellData>(columns));
    for (size_t r = 0; r < lines.size(); ++r) {
        std::vector<std::string> fields = SplitAt(lines[r].text, separator);
        for (size_t c = 0; c < fields.size(); ++c) {
            // Surplus fields join the last column with the separator put back, so "a|b|c" in two
            // columns gives "a" and "b|c".
            CellData& cell = table.rows[r][std::min<size_t>(c, columns - 1)];
            if (c >= static_cast<size_t>(columns)) cell.text += separator;
            cell.text += fields[c];
        }
        for (CellData& cell : table.rows[r]) {
            cell.format = lines[r].format;
            cell.alignment = lines[r].alignment;
        }
    }
    StoryItem item;
    item.table = static_cast<int>(doc.tables.size());
    doc.tables.push_back(std::move(table));
    doc.story.erase(doc.story.begin() + m_target.start, doc.story.begin() + m_target.end);
    doc.story.insert(doc.story.begin() + m_target.start, item);
    // The range stays a Story range over the single table item, whose text is empty, so GetText on
    // it returns nothing; the returned table's GetRange reaches the cells.
    m_target.end = m_target.start + 1;
    return CWordTable(&doc, item.table);
}

void CWordFont::SetSize(float points) {
    if (points <= 0) throw CWordException("a font size must be positive");
    m_range->ApplyFormat(points, -1);
}

void CWordParagraphs::SetAlignment(long alignment) {
    DocumentData& doc = m_range->Doc();
    const CWordRangeTarget& t = m_range->Target();
    if (t.kind == CWordRangeTarget::Cell) {
        TableAt(doc, t.table).rows[t.row][t.column].alignment = alignment;
        return;
    }
    if (t.kind == CWordRangeTarget::Table) {
        for (auto& row : TableAt(doc, t.table).rows)
            for (CellData& cell : row) cell.alignment = alignment;
        return;
    }
    // Every paragraph the range touches: from the one holding its start to
    // the one holding its end; a range that reaches the end of the document
    // takes in the open last paragraph.
    size_t i = t.start;
    // With marks at 2 and 5 in a story of 6 items, a range from 0 to 3 stops at the first mark,
    // while one from 0 to 4 also aligns the second. An empty range aligns the paragraph it stands
    // in.
    for (; i < doc.story.size(); ++i) {
        if (!IsParagraphMark(doc.story[i])) continue;
        doc.story[i].alignment = alignment;
        if (i + 1 >= t.end) break;
    }
    if (i >= doc.story.size() || t.end >= doc.story.size()) doc.endAlignment = alignment;
}

// ---------------------------------------------------------------- tables

CellData& CWordCell::Data() const {
    TableData& table = TableAt(*m_doc, m_table);
    return table.rows.at(m_row).at(m_column);
}

CWordRange CWordCell::GetRange() const {
    Data();
    CWordRangeTarget target;
    target.kind = CWordRangeTarget::Cell;
    target.table = m_table;
    target.row = m_row;
    target.column = m_column;
    return CWordRange(m_doc, target);
}

float CWordCell::GetWidth() const {
    TableData& table = TableAt(*m_doc, m_table);
    float width = 0;
    for (int c = 0; c < Data().span; ++c) width += table.widths[m_column + c];
    return width;
}

void CWordCell::SetVerticalAlignment(long alignment) {
    Data().verticalAlignment = alignment;
}

// Merging flags cells but does not remove them, so rows keep their full number of grid cells and
// grid positions in existing handles still fit. Text of covered cells moves into this cell, with
// "\n" between the non-empty pieces. The other cell must lie to the right or below.
void CWordCell::Merge(const CWordCell& other) {
    if (other.m_table != m_table) throw CWordException("cells of two tables cannot be merged");
    TableData& table = TableAt(*m_doc, m_table);
    CellData& first = Data();
    auto take = [&first](CellData& cell) {
        if (!cell.text.empty()) first.text += (first.text.empty() ? "" : "\n") + cell.text;
        cell.text.clear();
    };
    if (other.m_row == m_row && other.m_column > m_column) {
        // Merging grid column 0 with a one-column cell at 2 gives last = 3: columns 1 and 2 get
        // span 0, this cell gets span 3. Adding the other cell's span takes in the whole of an
        // already merged cell.
        int last = other.m_column + other.Data().span;
        for (int c = m_column + first.span; c < last; ++c) {
            CellData& cell = table.rows[m_row][c];
            if (cell.mergedAbove || cell.mergesDown)
                throw CWordException("a vertically merged cell cannot be merged across");
            take(cell);
            cell.span = 0;
        }
        first.span = last - m_column;
        return;
    }
    if (other.m_column == m_column && other.m_row > m_row && other.Data().span == first.span) {
        first.mergesDown = true;
        for (int r = m_row + 1; r <= other.m_row; ++r) {
            CellData& cell = table.rows[r][m_column];
            take(cell);
            cell.mergedAbove = true;
            // For a merge over rows 0 to 2, row 0 has only mergesDown, row 1 has both flags and
            // row 2 has only mergedAbove.
            cell.mergesDown = r < other.m_row;
        }
        return;
    }
    throw CWordException("the cells to merge do not line up");
}

void CWordColumn::SetWidth(float points) {
    if (points <= 0) throw CWordException("a column width must be positive");
    // The width belongs to the grid column, so it changes for all rows. Taken from a horizontally
    // merged cell, m_column is its leftmost grid column, and only that one is resized.
    TableAt(*m_doc, m_table).widths.at(m_column) = points;
}

CWordCell CWordTable::Cell(long row, long column) const {
    TableData& table = TableAt(*m_doc, m_table);
    if (row < 1 || row > static_cast<long>(table.rows.size()))
        throw CWordException("no row " + std::to_string(row) + " in the table");
    const auto& cells = table.rows[row - 1];
    long n = 0;
    for (int c = 0; c < table.columns; ++c) {
        // With spans 2, 0 and 1 in a row, column 2 is the cell at grid index 2. A merge therefore
        // renumbers the cells after it, and a vertical merge does so in the lower rows.
        if (cells[c].span == 0 || cells[c].mergedAbove) continue;
        if (++n == column) return CWordCell(m_doc, m_table, row - 1, c);
    }
    throw CWordException("no cell " + std::to_string(column) + " in row " + std::to_string(row));
}

CWordRange CWordTable::GetRange() const {
    TableAt(*m_doc, m_table);
    CWordRangeTarget target;
    target.kind = CWordRangeTarget::Table;
    target.table = m_table;
    return CWordRange(m_doc, target);
}

// ---------------------------------------------------------------- document

void CWordPageSetup::SetPaperSize(long paperSize) {
    float width = 0, height = 0;
    word::PaperSizePoints(paperSize, width, height);  // throws for an unknown size
    m_doc->paperSize = paperSize;
}

void CWordPageSetup::SetLeftMargin(float points) {
    if (points < 0) throw CWordException("a margin cannot be negative");
    m_doc->leftMargin = points;
}

void CWordPageSetup::SetRightMargin(float points) {
    if (points < 0) throw CWordException("a margin cannot be negative");
    m_doc->rightMargin = points;
}

CWordDocument::CWordDocument()
    : m_data(std::make_unique<DocumentData>()), m_nonFiniteBefore(NonFiniteValuesFormatted()) {}

CWordRange CWordDocument::GetContent() {
    CWordRangeTarget target;
    // A snapshot of the length: text added later through another range is not covered, so a fresh
    // content range is needed to reach the new end.
    target.end = m_data->story.size();
    return CWordRange(m_data.get(), target);
}

std::string CWordDocument::ToRtf() const {
    return WriteRtf(*m_data);
}

bool CWordDocument::SaveAs(const std::string& path, std::string* error) {
    CTextWriter writer;
    if (SaveAs(path, writer)) return true;
    const bool written = writer.Error() || writer.NonFiniteLine();
    if (error) *error = written ? "cannot write the file" : "cannot create the file";
    return false;
}

bool CWordDocument::SaveAs(const std::string& path, CTextWriter& writer) {
    // Built before the file is opened, so an exception while making the text comes before the
    // writer is touched.
    const std::string rtf = ToRtf();
    if (!writer.Open(path, TextEncoding::Utf8, false)) return false;
    // The numbers were formatted before the writer opened, so it gets the count from the
    // document's construction to notice a non-finite one among them.
    writer.TextBegunAt(m_nonFiniteBefore);
    writer.WriteRaw(rtf);
    return writer.Close();
}

}  // namespace vemo

// The word-processor document the reports build: a small model that accepts
// the operations a report makes on a word processor's automation objects and
// saves the result as RTF, which Word, WPS and LibreOffice open.
//
// How a report uses it
//
//   CWordDocument doc;                          // an empty document, A4
//   CWordPageSetup setup = doc.GetPageSetup();
//   setup.SetPaperSize(kWordPaperA4);
//   setup.SetLeftMargin(60.0f);                 // points
//   setup.SetRightMargin(60.0f);
//   CWordRange range = doc.GetContent();        // the working range
//   range.Collapse(kWordCollapseEnd);           // insertion point at the end
//   range.InsertAfter("标题\n");                 // the range widens over it
//   range.GetParagraphs().SetAlignment(kWordAlignCenter);
//   range.SetUnderline(kWordUnderlineSingle);
//   range.GetFont().SetSize(15.0f);
//   range = doc.GetContent();
//   range.Collapse(kWordCollapseEnd);
//   range.InsertAfter("a|b\n1|2\n");
//   CWordTable table = range.ConvertToTable("|", 2, 2);
//   table.Cell(1, 1).Merge(table.Cell(1, 2));
//   table.Cell(1, 1).GetRange().SetText("heading");
//   float w = table.Cell(1, 1).GetWidth();      // points
//   table.Cell(2, 2).GetColumn().SetWidth(0.5f * w);
//   doc.SaveAs(path);                           // RTF, whole or not at all
//
// The model
//
// - The document's story is a sequence of characters (UTF-8), paragraph marks
//   ("\n"), page breaks ("\f") and tables. Text after the last paragraph mark
//   belongs to the open last paragraph.
// - Character formatting (font size, underline) belongs to the characters it
//   was set on; inserted text has the default size (10.5 points) and no
//   underline.
// - Paragraph alignment belongs to paragraph marks. A new paragraph takes the
//   alignment of the paragraph it was split from, and the open last
//   paragraph counts among the paragraphs of a range that reaches the end of
//   the document, so an alignment set there carries over into every
//   paragraph appended afterwards.
// - A font or paragraphs object follows the range it was taken from: a size
//   or an alignment set through it applies to the range as it stands then.
// - Ranges are values holding positions; a range taken before a table
//   conversion or a merge that changed what it covers is no longer valid
//   (the reports re-fetch the document content at each section start).
// - Table cells are addressed as the word processor does: rows and columns
//   from 1, a column index counting a merged cell once and skipping the
//   lower cells of a vertical merge.
//
// Errors: an operation that cannot be carried out (a cell outside its table,
// cells that do not line up for a merge, an unknown paper size) throws
// CWordException; SaveAs reports a file that cannot be written by returning
// false with the reason.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace vemo {

class CWordException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The word processor's values for the arguments the reports pass.
inline constexpr long kWordPaperA3 = 6;
inline constexpr long kWordPaperA4 = 7;
inline constexpr long kWordPaperA5 = 9;
inline constexpr long kWordCollapseEnd = 0;
inline constexpr long kWordCollapseStart = 1;
inline constexpr long kWordAlignLeft = 0;
inline constexpr long kWordAlignCenter = 1;
inline constexpr long kWordAlignRight = 2;
inline constexpr long kWordUnderlineNone = 0;
inline constexpr long kWordUnderlineSingle = 1;
inline constexpr long kWordCellAlignTop = 0;
inline constexpr long kWordCellAlignCenter = 1;
inline constexpr long kWordCellAlignBottom = 3;

inline constexpr float kWordDefaultFontSize = 10.5f;  // points

namespace word {

struct CharFormat {
    float size = kWordDefaultFontSize;  // points
    bool underline = false;
    bool operator==(const CharFormat&) const = default;
};

// One element of the story: a character, a paragraph mark, a page break or a
// table (text empty, table set).
struct StoryItem {
    std::string text;
    CharFormat format;
    long alignment = kWordAlignLeft;  // meaningful on paragraph marks
    int table = -1;
};

struct CellData {
    std::string text;  // "\n" separates paragraphs in the cell
    CharFormat format;
    long alignment = kWordAlignLeft;
    long verticalAlignment = kWordCellAlignTop;
    int span = 1;              // grid columns covered; 0 for a cell covered by its left neighbour
    bool mergedAbove = false;  // the lower part of a vertical merge
    bool mergesDown = false;   // the top of a vertical merge
};

struct TableData {
    int columns = 0;
    std::vector<float> widths;                // points, one per grid column
    std::vector<std::vector<CellData>> rows;  // rows × grid columns
};

struct DocumentData {
    long paperSize = kWordPaperA4;
    float leftMargin = 90.0f;            // points, the word processor's default
    float rightMargin = 90.0f;           // points
    long endAlignment = kWordAlignLeft;  // the open last paragraph
    std::vector<StoryItem> story;
    std::vector<TableData> tables;
    bool saved = false;
};

// Paper width and height in points for a paper size.
void PaperSizePoints(long paperSize, float& width, float& height);

}  // namespace word

class CWordDocument;
class CWordTable;
class CWordCell;

// What a range covers: a stretch of the story, one cell or a whole table.
struct CWordRangeTarget {
    enum Kind { Story, Cell, Table } kind = Story;
    size_t start = 0, end = 0;  // story positions
    int table = -1;
    int row = 0, column = 0;  // grid position of a cell, 0-based
};

class CWordRange;

class CWordFont {
public:
    explicit CWordFont(CWordRange* range) : m_range(range) {}
    void SetSize(float points);

private:
    CWordRange* m_range;
};

class CWordParagraphs {
public:
    explicit CWordParagraphs(CWordRange* range) : m_range(range) {}
    void SetAlignment(long alignment);

private:
    CWordRange* m_range;
};

class CWordRange {
public:
    CWordRange() = default;
    CWordRange(word::DocumentData* doc, CWordRangeTarget target) : m_doc(doc), m_target(target) {}

    // The text as one string (paragraph marks as "\n", cells of a table
    // joined by tabs and rows by "\n").
    std::string GetText() const;
    // Replaces what the range covers: a cell's text, or a stretch of the
    // story (the range then covers the new text).
    void SetText(std::string_view text);
    // kWordCollapseStart or kWordCollapseEnd.
    void Collapse(long direction);
    // Appends text at the end of the range and widens the range over it.
    void InsertAfter(std::string_view text);
    void SetUnderline(long underline);
    // The returned objects refer to this range object: keep it alive while
    // they are used, and they act on what it covers at the time of the call.
    CWordFont GetFont() { return CWordFont(this); }
    CWordParagraphs GetParagraphs() { return CWordParagraphs(this); }
    // Turns the lines of the range (ended by "\n") into a table of rows ×
    // columns, splitting each line at separator; the range then covers the
    // table. Missing cells are empty; fields beyond the last column are kept
    // in the last cell.
    CWordTable ConvertToTable(std::string_view separator, long rows, long columns);

    const CWordRangeTarget& Target() const { return m_target; }

private:
    friend class CWordFont;
    friend class CWordParagraphs;
    void ApplyFormat(float size, int underline);
    word::DocumentData& Doc() const;

    word::DocumentData* m_doc = nullptr;
    CWordRangeTarget m_target;
};

class CWordColumn {
public:
    CWordColumn(word::DocumentData* doc, int table, int column)
        : m_doc(doc), m_table(table), m_column(column) {}
    void SetWidth(float points);

private:
    word::DocumentData* m_doc;
    int m_table;
    int m_column;  // grid column, 0-based
};

class CWordCell {
public:
    CWordCell(word::DocumentData* doc, int table, int row, int column)
        : m_doc(doc), m_table(table), m_row(row), m_column(column) {}

    CWordRange GetRange() const;
    float GetWidth() const;  // points
    void SetVerticalAlignment(long alignment);
    CWordColumn GetColumn() const { return CWordColumn(m_doc, m_table, m_column); }
    // Merges this cell with other, in the same row (they and every cell
    // between become one cell) or in the same column (a vertical merge); this
    // cell keeps the text of both.
    void Merge(const CWordCell& other);

    int Row() const { return m_row; }        // grid row, 0-based
    int Column() const { return m_column; }  // grid column, 0-based

private:
    word::CellData& Data() const;

    word::DocumentData* m_doc;
    int m_table;
    int m_row;
    int m_column;
};

class CWordTable {
public:
    CWordTable() = default;
    CWordTable(word::DocumentData* doc, int table) : m_doc(doc), m_table(table) {}

    // The cell in row and column, both from 1, counted as the word processor
    // counts them (see the model above).
    CWordCell Cell(long row, long column) const;
    // A range over the whole table.
    CWordRange GetRange() const;

private:
    word::DocumentData* m_doc = nullptr;
    int m_table = -1;
};

class CWordPageSetup {
public:
    explicit CWordPageSetup(word::DocumentData* doc) : m_doc(doc) {}
    void SetPaperSize(long paperSize);
    void SetLeftMargin(float points);
    void SetRightMargin(float points);

private:
    word::DocumentData* m_doc;
};

class CWordDocument {
public:
    CWordDocument();
    CWordDocument(const CWordDocument&) = delete;
    CWordDocument& operator=(const CWordDocument&) = delete;

    CWordPageSetup GetPageSetup() { return CWordPageSetup(m_data.get()); }
    // A range over the whole story.
    CWordRange GetContent();
    // Writes the document as RTF under path, replacing the file only when
    // the whole document was written; false with the reason otherwise.
    bool SaveAs(const std::string& path, std::string* error = nullptr);
    // The same through writer, which tells afterwards what failed (a number
    // that is not finite in the text refuses the document).
    bool SaveAs(const std::string& path, CTextWriter& writer);
    void SetSaved(bool saved) { m_data->saved = saved; }
    bool Saved() const { return m_data->saved; }

    // The document as RTF text.
    std::string ToRtf() const;
    const word::DocumentData& Data() const { return *m_data; }

private:
    std::unique_ptr<word::DocumentData> m_data;
    // NonFiniteValuesFormatted() when the document was begun: its numbers
    // are formatted long before it is saved.
    unsigned long m_nonFiniteBefore;
};

}  // namespace vemo

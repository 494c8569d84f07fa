// The text of a file shown but not yet edited: one UTF-8 string and the
// offset where each line starts. A report of tens of thousands of lines costs
// its bytes and one offset per line; each line becomes a QString only when it
// is shown or searched.
//
// Lines end where a Qt text document would start a new block (line feed,
// carriage return, paragraph separator), so a line here has the number and
// the columns the same line has once the text is handed to the editor.
#pragma once

#include <QString>
#include <QTextDocument>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/TextFile.h"

namespace vemo {

// A place in the text: line and UTF-16 column within that line's QString.
struct TextPos {
    int line = 0;
    int column = 0;
    auto operator<=>(const TextPos&) const = default;
};

struct TextRange {
    TextPos start, end;
};

class CTextLines {
public:
    CTextLines() : CTextLines(std::string()) {}
    explicit CTextLines(std::string utf8);
    // A file as read. GB18030 is decoded a line at a time as lines are asked
    // for, unless it holds four-byte sequences (among them U+2029, which
    // ends a line): such a rare text is decoded whole at once.
    explicit CTextLines(TextFileBytes file);

    int Count() const { return static_cast<int>(m_starts.size()); }
    QString Line(int line) const;
    // Display cells of the widest line: a character outside ASCII takes two
    // (the editor's CJK font), a tab reaches the next multiple of eight.
    int WidestCells() const { return m_widestCells; }
    // The lines joined by '\n', each as it stands: the text the editor
    // is filled with, line for line.
    QString JoinedLines() const;
    // The text as the editor gives it for saving (QTextDocument::toPlainText):
    // lines joined by '\n', no-break spaces as spaces, U+2028 as '\n'.
    QString Text() const;
    // The text between two places, lines joined by '\n'.
    QString Between(TextPos start, TextPos end) const;
    // The last place in the text.
    TextPos End() const;

    // The next match of what after from (before it when searching backward),
    // with the rules of QTextDocument::find for the same flags: within one
    // line, no-break spaces match spaces, whole words bounded by characters
    // that are neither letters nor digits.
    std::optional<TextRange> Find(const QString& what, TextPos from,
                                  QTextDocument::FindFlags flags) const;

private:
    // Finds the lines from byte from on; false when a GB18030 text holds a
    // four-byte sequence.
    bool Index(std::size_t from);
    std::string_view Bytes(int line) const;

    std::string m_text;  // UTF-8, or GB18030 when m_gb18030
    bool m_gb18030 = false;
    mutable Gb18030Decoder m_decoder;
    mutable std::string m_decoded;  // a line's UTF-8, reused
    // Line i is m_text[m_starts[i], m_ends[i]); its line end follows it.
    std::vector<std::size_t> m_starts, m_ends;
    int m_widestCells = 0;
    bool m_onlyLineFeeds = true;  // every line end is a single '\n'
};

}  // namespace vemo

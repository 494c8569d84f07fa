// The text of a file shown but not yet edited, over its line index
// (CTextLineIndex): each line becomes a QString only when it is shown or
// searched, and has the number and the columns the same line has once the
// text is handed to the editor.
#pragma once

#include <QString>
#include <QTextDocument>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextLineIndex.h"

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
    CTextLines() : CTextLines(std::string_view()) {}
    explicit CTextLines(std::string_view utf8);
    // A file as read (CTextLineIndex: GB18030 decoded a line at a time).
    explicit CTextLines(TextFileBytes file);

    int Count() const { return m_index.Count(); }
    QString Line(int line) const;
    // Display cells of the widest line (CTextLineIndex::WidestCells).
    int WidestCells() const { return m_index.WidestCells(); }
    // The file's bytes as read (CTextLineIndex::FileBytes).
    std::string_view FileBytes() const { return m_index.FileBytes(); }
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
    CTextLineIndex m_index;
};

}  // namespace vemo

/*
 * Reads, joins and searches the lines of a text through m_index, making QStrings on demand. Places
 * are a line and a column in that line's QString, and Between, End and Find all use them. Find
 * walks line by line and leaves the matching inside a line to FindInLine, so a match cannot span
 * two lines.
 */
#include "vemowin/shell/TextLines.h"

#include <algorithm>

namespace vemo {

namespace {

// The line's ends count as boundaries. "ab" is refused in "ab1", where a digit follows, but
// accepted in "ab_1", since an underscore is neither letter nor digit.
bool WholeWordAt(const QString& text, int start, int length) {
    const int end = start + length;
    return (start == 0 || !text.at(start - 1).isLetterOrNumber()) &&
           (end == text.size() || !text.at(end).isLetterOrNumber());
}

// One line's part of QTextDocument::find: the first match at or after
// offset (at or before it when searching backward), skipping matches that
// are not whole words when those are asked for.
int FindInLine(QString text, const QString& what, int offset, QTextDocument::FindFlags flags) {
    // One character replaces one, so the columns found also fit the unchanged line.
    text.replace(QChar::Nbsp, u' ');
    const Qt::CaseSensitivity sensitivity =
        flags & QTextDocument::FindCaseSensitively ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool backward = flags & QTextDocument::FindBackward;
    // A negative offset has to stop here, because lastIndexOf would take -1 as the end of the
    // text.
    while (offset >= 0 && offset <= text.size()) {
        const int at = backward ? static_cast<int>(text.lastIndexOf(what, offset, sensitivity))
                                : static_cast<int>(text.indexOf(what, offset, sensitivity));
        if (at < 0) return -1;
        if (!(flags & QTextDocument::FindWholeWords) || WholeWordAt(text, at, what.size()))
            return at;
        // Goes past the refused match. For the whole word "a" in "xa a", the match at 1 is
        // refused, the offset becomes 1 + 1 + 1 = 3, and the match at 3 is returned.
        offset = backward ? at - 1 : at + static_cast<int>(what.size()) + 1;
    }
    return -1;
}

}  // namespace

CTextLines::CTextLines(std::string_view utf8) : m_index(utf8) {}

CTextLines::CTextLines(TextFileBytes file) : m_index(std::move(file)) {}

QString CTextLines::Line(int line) const {
    const std::string_view utf8 = m_index.Utf8(line);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString CTextLines::JoinedLines() const {
    if (const auto whole = m_index.WholeUtf8())
        return QString::fromUtf8(whole->data(), static_cast<qsizetype>(whole->size()));
    return Between(TextPos{}, End());
}

QString CTextLines::Text() const {
    QString text = JoinedLines();
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

TextPos CTextLines::End() const {
    const int last = Count() - 1;
    return TextPos{last, static_cast<int>(Line(last).size())};
}

QString CTextLines::Between(TextPos start, TextPos end) const {
    if (end <= start) return QString();
    if (start.line == end.line)
        return Line(start.line).mid(start.column, end.column - start.column);
    QString text = Line(start.line).mid(start.column);
    for (int line = start.line + 1; line < end.line; ++line) {
        text += u'\n';
        text += Line(line);
    }
    text += u'\n';
    text += Line(end.line).left(end.column);
    return text;
}

std::optional<TextRange> CTextLines::Find(const QString& what, TextPos from,
                                          QTextDocument::FindFlags flags) const {
    if (what.isEmpty()) return std::nullopt;
    const auto found = [&what](int line, int at) {
        return TextRange{{line, at}, {line, at + static_cast<int>(what.size())}};
    };
    if (!(flags & QTextDocument::FindBackward)) {
        for (int line = from.line, offset = from.column; line < Count(); ++line, offset = 0)
            if (int at = FindInLine(Line(line), what, offset, flags); at >= 0)
                return found(line, at);
        return std::nullopt;
    }
    // A backward search leaves out the character just before from: the
    // caret stands between characters.
    int line = from.line, offset = from.column - 1;
    if (offset < 0) {
        if (--line < 0) return std::nullopt;
        offset = static_cast<int>(Line(line).size()) - 1;
    }
    for (; line >= 0; --line) {
        if (int at = FindInLine(Line(line), what, offset, flags); at >= 0) return found(line, at);
        // An empty line gives the offset -1, which FindInLine answers with no match, and the
        // search goes on upward.
        if (line > 0) offset = static_cast<int>(Line(line - 1).size()) - 1;
    }
    return std::nullopt;
}

}  // namespace vemo

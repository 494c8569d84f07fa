// The lines of a text found once and handed out one at a time as UTF-8: one
// byte string and the offset where each line starts, so a report of tens of
// thousands of lines costs its bytes and one offset per line. A GB18030 file
// stays in its own bytes and a line is decoded only when it is asked for.
//
// Lines end where a Qt text document would start a new block (line feed,
// carriage return, CR LF, and in UTF-8 the paragraph separator and the
// document's frame marks), so a line here is the same line once the text is
// handed to the editor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/TextFile.h"

namespace vemo {

class CTextLineIndex {
public:
    explicit CTextLineIndex(std::string_view utf8);
    // A file as read. GB18030 is decoded a line at a time as lines are asked
    // for, unless it holds four-byte sequences (among them U+2029, which
    // ends a line): such a rare text is decoded whole at once, as is UTF-8
    // with bad sequences after a byte-order mark.
    explicit CTextLineIndex(TextFileBytes file);

    int Count() const { return static_cast<int>(m_starts.size()); }
    // Line line as UTF-8, valid until the next call.
    std::string_view Utf8(int line) const;
    // The whole text when it is UTF-8 with every line ending in a single '\n'.
    std::optional<std::string_view> WholeUtf8() const;
    // Display cells of the widest line: a character outside ASCII takes two
    // (the editor's CJK font), a tab reaches the next multiple of eight.
    int WidestCells() const { return m_widestCells; }
    // The file's bytes as they were read, byte-order mark, line ends and
    // bytes no encoding reads included; the text itself when it was handed
    // in as UTF-8.
    std::string_view FileBytes() const { return m_fileBytes.empty() ? m_text : m_fileBytes; }

private:
    // Finds the lines from byte from on; false when a GB18030 text holds a
    // four-byte sequence.
    bool Index(std::size_t from);
    std::string_view Bytes(int line) const;

    FileString m_text;  // UTF-8, or GB18030 when m_gb18030
    // The file's bytes when m_text is their decoding (never empty then);
    // empty when m_text holds them.
    FileString m_fileBytes;
    bool m_gb18030 = false;
    mutable Gb18030Decoder m_decoder;
    mutable std::string m_decoded;  // a line's UTF-8, reused
    // Line i is m_text[m_starts[i], m_ends[i]); its line end follows it.
    std::vector<std::size_t> m_starts, m_ends;
    int m_widestCells = 0;
    bool m_onlyLineFeeds = true;  // every line end is a single '\n'
};

}  // namespace vemo

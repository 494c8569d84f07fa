#include "platform/TextLineIndex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vemo {

namespace {

constexpr int kTabCells = 8;

// Bytes of the line end at text[i], or 0 when none starts there. A CR LF
// pair is one line end, as it is to a Qt text document; in UTF-8, U+2029
// and the document's frame marks U+FDD0 and U+FDD1 start a new block too.
std::size_t LineEndAt(std::string_view text, std::size_t i, bool gb18030) {
    const auto at = [&text](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    };
    switch (at(i)) {
        case '\n':
            return 1;
        case '\r':
            return at(i + 1) == '\n' ? 2 : 1;
        case 0xE2:
            return !gb18030 && at(i + 1) == 0x80 && at(i + 2) == 0xA9 ? 3 : 0;
        case 0xEF:
            return !gb18030 && at(i + 1) == 0xB7 && (at(i + 2) == 0x90 || at(i + 2) == 0x91) ? 3
                                                                                             : 0;
        default:
            return 0;
    }
}

// Bytes of the GB18030 character at text[i] (not ASCII), adding its display
// cells; 0 for a four-byte sequence. A byte that starts no two-byte sequence
// stands alone, as the decoder replaces it alone; no CR or LF is ever taken
// as the second byte.
std::size_t Gb18030CharAt(std::string_view text, std::size_t i, int& cells) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const bool leads = lead >= 0x81 && lead <= 0xFE;
    if (leads && next >= 0x30 && next <= 0x39) return 0;
    cells += leads ? 2 : 1;
    return leads && next >= 0x40 && next != 0x7F && next != 0xFF ? 2 : 1;
}

}  // namespace

CTextLineIndex::CTextLineIndex(std::string_view utf8) : m_text(utf8) {
    Index(0);
}

CTextLineIndex::CTextLineIndex(TextFileBytes file) {
    if (!file.badUtf8) {
        m_text = std::move(file.bytes);
        m_gb18030 = file.gb18030;
        if (Index(file.start)) return;
        file.bytes = std::move(m_text);
    }
    m_text = DecodedText(file);
    m_fileBytes = std::move(file.bytes);
    m_gb18030 = false;
    Index(0);
}

bool CTextLineIndex::Index(std::size_t from) {
    m_starts.clear();
    m_ends.clear();
    m_widestCells = 0;
    m_onlyLineFeeds = true;
    m_starts.reserve(m_text.size() / 64 + 16);  // report lines run to 60-100 bytes
    m_ends.reserve(m_starts.capacity());
    std::size_t start = from, i = from;
    int cells = 0;
    const std::size_t n = m_text.size();
    while (true) {
        // Printable ASCII is nearly all of a report: eight bytes at a time
        // while none is below 0x20 or has its high bit set.
        for (std::uint64_t word; i + 8 <= n; i += 8, cells += 8) {
            std::memcpy(&word, m_text.data() + i, 8);
            if (((word - 0x2020202020202020ull) | word) & 0x8080808080808080ull) break;
        }
        while (i < n && static_cast<unsigned char>(m_text[i]) - 0x20u < 0x60u) {
            ++cells;
            ++i;
        }
        const std::size_t end = i < n ? LineEndAt(m_text, i, m_gb18030) : 0;
        if (i == n || end > 0) {
            m_starts.push_back(start);
            m_ends.push_back(i);
            m_widestCells = std::max(m_widestCells, cells);
            if (i == n) return true;
            m_onlyLineFeeds = m_onlyLineFeeds && m_text[i] == '\n';
            i += end;
            start = i;
            cells = 0;
            continue;
        }
        const auto c = static_cast<unsigned char>(m_text[i]);
        if (c == '\t') {
            cells = (cells / kTabCells + 1) * kTabCells;
            ++i;
        } else if (c < 0x80) {  // a control character
            ++cells;
            ++i;
        } else if (m_gb18030) {
            const std::size_t bytes = Gb18030CharAt(m_text, i, cells);
            if (bytes == 0) return false;
            i += bytes;
        } else {
            if (c >= 0xC0) cells += 2;  // a lead byte; the bytes that follow it take none
            ++i;
        }
    }
}

std::string_view CTextLineIndex::Bytes(int line) const {
    return std::string_view(m_text).substr(m_starts[line], m_ends[line] - m_starts[line]);
}

std::string_view CTextLineIndex::Utf8(int line) const {
    const std::string_view bytes = Bytes(line);
    if (!m_gb18030) return bytes;
    m_decoded.clear();
    m_decoder.Append(bytes, m_decoded);
    return m_decoded;
}

std::optional<std::string_view> CTextLineIndex::WholeUtf8() const {
    if (m_gb18030 || !m_onlyLineFeeds) return std::nullopt;
    return std::string_view(m_text).substr(m_starts[0]);
}

}  // namespace vemo

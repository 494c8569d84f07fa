#include "platform/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace vemo {
namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

iconv_t OpenConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    return cd;
}

// Converts with cd, appending to out; an invalid input sequence is replaced
// and skipped so any bytes, even binary ones, give some text rather than an
// error. cd is left in its initial state.
void ConvertWith(iconv_t cd, std::string_view in, std::string_view replacement, size_t skip,
                 std::string& out) {
    out.reserve(out.size() + in.size() * 3 / 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence at the end): replace one unit.
            out.append(replacement);
            size_t n = skip < inLeft ? skip : inLeft;
            inPtr += n;
            inLeft -= n;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

std::string Convert(std::string_view in, const char* to, const char* from,
                    std::string_view replacement, size_t skip) {
    iconv_t cd = OpenConverter(to, from);
    std::string out;
    ConvertWith(cd, in, replacement, skip, out);
    iconv_close(cd);
    return out;
}

}  // namespace

size_t Utf8SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = Utf8SequenceLength(c);
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string Gb18030ToUtf8(std::string_view gb) {
    return Convert(gb, "UTF-8", "GB18030", "\xEF\xBF\xBD", 1);
}

std::string Utf8ToGb18030(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    return Convert(utf8, "GB18030", "UTF-8", "?", 1);
}

Gb18030Encoder::~Gb18030Encoder() {
    if (m_converter) iconv_close(static_cast<iconv_t>(m_converter));
}

void Gb18030Encoder::Append(std::string_view utf8, std::string& out) {
    if (IsAscii(utf8)) {
        out.append(utf8);
        return;
    }
    if (!m_converter) m_converter = OpenConverter("GB18030", "UTF-8");
    ConvertWith(static_cast<iconv_t>(m_converter), utf8, "?", 1, out);
}

std::string DecodeText(std::string_view bytes, TextEncoding* found) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        if (found) *found = TextEncoding::Utf8Bom;
        std::string_view body = bytes.substr(3);
        return IsValidUtf8(body) ? std::string(body)
                                 : Convert(body, "UTF-8", "UTF-8", "\xEF\xBF\xBD", 1);
    }
    if (IsValidUtf8(bytes)) {
        if (found) *found = TextEncoding::Utf8;
        return std::string(bytes);
    }
    if (found) *found = TextEncoding::Gb18030;
    return Gb18030ToUtf8(bytes);
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Gb18030:
            return Utf8ToGb18030(utf8);
        case TextEncoding::Utf8:
            return std::string(utf8);
        case TextEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + std::string(utf8);
    }
    return std::string(utf8);
}

int Gb18030Width(std::string_view utf8) {
    // ASCII is one byte in GB18030; every other character is two or four.
    // Characters of the BMP are two bytes except those outside GBK's range,
    // which take four; count exactly by converting only when needed.
    if (IsAscii(utf8)) return static_cast<int>(utf8.size());
    return static_cast<int>(Utf8ToGb18030(utf8).size());
}

}  // namespace vemo

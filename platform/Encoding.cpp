#include "platform/Encoding.h"

#include <iconv.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace vemo {
namespace {

// Index of the first byte at or after from that is not ASCII; text.size()
// when there is none. Eight bytes are looked at a time: reports are mostly
// ASCII, with a few Chinese headings.
size_t SkipAscii(std::string_view text, size_t from) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t i = from;
    for (uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (word & kHighBits) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

bool IsAscii(std::string_view text) {
    return SkipAscii(text, 0) == text.size();
}

// True when the process cannot map a block well above what loading a
// converter's module takes (the GB18030 module maps under 200 KB): the
// system's converter library says only EINVAL when it cannot map a module,
// as for a converter that does not exist.
bool AddressSpaceShort() {
    constexpr size_t kProbeBytes = size_t{1} << 20;
    void* block =
        mmap(nullptr, kProbeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return errno == ENOMEM;
    munmap(block, kProbeBytes);
    return false;
}

// Throws std::bad_alloc when memory is too short for the converter, as every
// allocation does, so it reads as running out of memory; any other reason (a
// converter the system lacks) throws std::runtime_error that names the
// conversion and the system's reason.
iconv_t OpenConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
    const int error = errno;
    if (error == ENOMEM || (error == EINVAL && AddressSpaceShort())) throw std::bad_alloc();
    throw std::runtime_error(std::string("系统不能打开从") + from + "到" + to +
                             "的编码转换: " + std::strerror(error));
}

// Converts with cd, appending to out; an invalid input sequence is replaced
// and skipped so any bytes, even binary ones, give some text rather than an
// error. cd is left in its initial state.
template <class String>
void ConvertWith(iconv_t cd, std::string_view in, std::string_view replacement, size_t skip,
                 String& out) {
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

// Converts with cd, appending to out, and stops at the first sequence cd
// refuses or that the input cuts short; false then (cd is left in its
// initial state either way).
template <class String>
bool ConvertStrictly(iconv_t cd, std::string_view in, String& out) {
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[4096];
    bool ok = true;
    while (ok && inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        ok = rc != static_cast<size_t>(-1) || errno == E2BIG;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return ok;
}

// Bytes of the GB18030 sequence that starts with the byte at i (0x80 or
// more), told by its shape alone: after a lead byte a digit starts a
// four-byte sequence and anything else a two-byte one. Cut short at the end
// of the text.
size_t Gb18030SequenceLength(std::string_view gb, size_t i) {
    const auto lead = static_cast<unsigned char>(gb[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= gb.size()) return 1;
    const auto second = static_cast<unsigned char>(gb[i + 1]);
    const size_t length = second >= 0x30 && second <= 0x39 ? 4 : 2;
    return std::min(length, gb.size() - i);
}

// GB18030 to UTF-8 through the converter only for the runs of sequences that
// are not ASCII (ASCII is the same bytes in both). A run ends where a
// sequence ends and an ASCII byte follows, which is where the converter's own
// reading of the whole text would stand too; so when no run holds a sequence
// the converter refuses, the result is the whole text's conversion. False
// otherwise: how a bad sequence is replaced and where reading picks up again
// is then left to the conversion of the whole text.
template <class String>
bool ConvertNonAsciiRuns(iconv_t cd, std::string_view gb, String& out) {
    out.reserve(out.size() + gb.size() * 3 / 2 + 16);
    size_t i = 0;
    while (i < gb.size()) {
        const size_t ascii = SkipAscii(gb, i);
        out.append(gb.data() + i, ascii - i);
        i = ascii;
        if (i == gb.size()) break;
        size_t end = i;
        while (end < gb.size() && static_cast<unsigned char>(gb[end]) >= 0x80)
            end += Gb18030SequenceLength(gb, end);
        if (!ConvertStrictly(cd, gb.substr(i, end - i), out)) return false;
        i = end;
    }
    return true;
}

std::string Convert(std::string_view in, const char* to, const char* from,
                    std::string_view replacement, size_t skip) {
    // Closed however the conversion ends: memory for the text may run out.
    const std::unique_ptr<void, int (*)(iconv_t)> cd(OpenConverter(to, from), iconv_close);
    std::string out;
    ConvertWith(cd.get(), in, replacement, skip, out);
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
    while ((i = SkipAscii(s, i)) < s.size()) {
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
    std::string out;
    Gb18030Decoder().Append(gb, out);
    return out;
}

Gb18030Decoder::~Gb18030Decoder() {
    if (m_converter) iconv_close(static_cast<iconv_t>(m_converter));
}

template <class String>
void Gb18030Decoder::AppendTo(std::string_view gb, String& out) {
    const size_t ascii = SkipAscii(gb, 0);
    out.append(gb.data(), ascii);
    if (ascii == gb.size()) return;
    if (!m_converter) m_converter = OpenConverter("UTF-8", "GB18030");
    const auto cd = static_cast<iconv_t>(m_converter);
    gb.remove_prefix(ascii);
    const size_t before = out.size();
    if (!ConvertNonAsciiRuns(cd, gb, out)) {
        out.resize(before);
        ConvertWith(cd, gb, "\xEF\xBF\xBD", 1, out);
    }
}

void Gb18030Decoder::Append(std::string_view gb, std::string& out) {
    AppendTo(gb, out);
}

void Gb18030Decoder::Append(std::string_view gb, FileString& out) {
    AppendTo(gb, out);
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

TextEncoding FindEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8Bom;
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

std::string DecodeText(std::string_view bytes, TextEncoding* found) {
    const TextEncoding encoding = FindEncoding(bytes);
    if (found) *found = encoding;
    switch (encoding) {
        case TextEncoding::Utf8Bom: {
            std::string_view body = bytes.substr(3);
            return IsValidUtf8(body) ? std::string(body)
                                     : Convert(body, "UTF-8", "UTF-8", "\xEF\xBF\xBD", 1);
        }
        case TextEncoding::Utf8:
            return std::string(bytes);
        case TextEncoding::Gb18030:
            break;
    }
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

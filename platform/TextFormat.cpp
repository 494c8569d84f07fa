#include "platform/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Encoding.h"
#include "platform/FixedDecimals.h"

namespace vemo {
namespace {

thread_local unsigned long t_nonFiniteFormatted = 0;

void CountNonFinite(double value) {
    if (!std::isfinite(value)) ++t_nonFiniteFormatted;
}

// Longest prefix of the UTF-8 text that fits the GB18030 byte budget without
// splitting a character.
std::string_view FitPrefix(std::string_view text, int budget) {
    size_t i = 0;
    int used = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if (i + n > text.size()) n = text.size() - i;
        int w = Gb18030Width(text.substr(i, n));
        if (used + w > budget) break;
        used += w;
        i += n;
    }
    return text.substr(0, i);
}

// The text of one formatting call, gathered in a buffer on the stack and
// handed to the string in few appends (most lines fit the buffer whole): the
// appends of std::string cost more than the bytes they copy.
class CTextSink {
public:
    explicit CTextSink(std::string& out) : m_out(out) {}
    ~CTextSink() { Flush(); }
    CTextSink(const CTextSink&) = delete;
    CTextSink& operator=(const CTextSink&) = delete;

    // Room for n bytes at the end of the buffer, to be taken by Advance;
    // nullptr when n is more than the buffer holds.
    char* Room(size_t n) {
        if (n > kBytes - m_used) {
            Flush();
            if (n > kBytes) return nullptr;
        }
        return m_buffer + m_used;
    }
    void Advance(size_t n) { m_used += n; }

    void append(const char* text, size_t n) {
        if (char* p = Room(n)) {
            std::memcpy(p, text, n);
            m_used += n;
        } else {
            m_out.append(text, n);
        }
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(size_t n, char c) {
        if (char* p = Room(n)) {
            std::memset(p, c, n);
            m_used += n;
        } else {
            m_out.append(n, c);
        }
    }
    void push_back(char c) { append(1, c); }
    // Copies format text up to the next '%' or the end, moving p past it, in
    // one pass (runs of text between conversions are short).
    void AppendText(const char*& p) {
        constexpr size_t kStep = 64;
        while (*p && *p != '%') {
            char* to = Room(kStep);
            size_t n = 0;
            while (n < kStep && p[n] && p[n] != '%') {
                to[n] = p[n];
                ++n;
            }
            m_used += n;
            p += n;
        }
    }

private:
    void Flush() {
        m_out.append(m_buffer, m_used);
        m_used = 0;
    }

    static constexpr size_t kBytes = 1024;
    std::string& m_out;
    size_t m_used = 0;
    char m_buffer[kBytes];
};

// Appends text with pad blanks before it, or after it when leftAlign.
void AppendWithPad(CTextSink& out, std::string_view text, size_t pad, bool leftAlign) {
    char* p = out.Room(pad + text.size());
    if (!p) {
        if (!leftAlign) out.append(pad, ' ');
        out.append(text);
        if (leftAlign) out.append(pad, ' ');
        return;
    }
    std::memset(leftAlign ? p + text.size() : p, ' ', pad);
    std::memcpy(leftAlign ? p : p + pad, text.data(), text.size());
    out.Advance(pad + text.size());
}

// Appends text padded with blanks to width bytes.
void AppendPadded(CTextSink& out, std::string_view text, int width, bool leftAlign) {
    const size_t pad =
        width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    AppendWithPad(out, text, pad, leftAlign);
}

// A number of n bytes at the start of a buffer of kNumberRoom or more: copied
// and padded by stores of fixed size, which cost less than calls for the
// few bytes a number takes.
constexpr size_t kNumberRoom = 32;

void AppendNumber(CTextSink& out, const char* text, size_t n, int width, bool leftAlign) {
    const size_t pad = width > 0 && static_cast<size_t>(width) > n ? width - n : 0;
    char* p = n <= kNumberRoom && pad <= kNumberRoom ? out.Room(pad + 2 * kNumberRoom) : nullptr;
    if (!p) return AppendPadded(out, std::string_view(text, n), width, leftAlign);
    if (leftAlign) {
        std::memcpy(p, text, kNumberRoom);
        std::memset(p + n, ' ', kNumberRoom);
    } else {
        std::memset(p, ' ', kNumberRoom);
        std::memcpy(p + pad, text, kNumberRoom);
    }
    out.Advance(pad + n);
}

// %s: width and precision count GB18030 bytes.
void AppendString(CTextSink& out, std::string_view text, bool leftAlign, int width, int precision) {
    const std::string_view shown = precision >= 0 ? FitPrefix(text, precision) : text;
    if (width <= 0) {
        out.append(shown);
        return;
    }
    const int shownWidth = Gb18030Width(shown);
    AppendWithPad(out, shown, shownWidth < width ? width - shownWidth : 0, leftAlign);
}

// Formats one conversion with the C library, passing '*' width and precision
// where the format used them.
template <typename T>
void AppendC(CTextSink& out, std::string_view directive, int width, int precision, bool star,
             bool starPrecision, T value) {
    const std::string conversion(directive);  // snprintf needs it terminated
    auto print = [&](char* buf, size_t size) {
        if (star && starPrecision)
            return std::snprintf(buf, size, conversion.c_str(), width, precision, value);
        if (star) return std::snprintf(buf, size, conversion.c_str(), width, value);
        if (starPrecision) return std::snprintf(buf, size, conversion.c_str(), precision, value);
        return std::snprintf(buf, size, conversion.c_str(), value);
    };
    char buf[512];
    int n = print(buf, sizeof buf);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, n);
        return;
    }
    std::string big(n + 1, '\0');
    print(big.data(), big.size());
    out.append(big.data(), n);
}

// %f of a finite double and %d of an integer, the conversions reports are
// made of, without the C library's per-call setup: FormatFixedDecimals and
// std::to_chars give exactly printf's digits (its rounding included). False,
// appending nothing, where the C library is left to do it.
bool AppendFixed(CTextSink& out, double value, int width, int precision, bool leftAlign) {
    char buffer[400];  // 309 integer digits, the point and up to 64 decimals
    if (!std::isfinite(value) || precision > 64) return false;
    if (precision < 0) precision = 6;
    char* end = FormatFixedDecimals(buffer, value, precision);
    if (!end) {
        const auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                 std::chars_format::fixed, precision);
        if (error != std::errc()) return false;
        end = last;
    }
    AppendNumber(out, buffer, end - buffer, width, leftAlign);
    return true;
}

void AppendInteger(CTextSink& out, long long value, int width, bool leftAlign) {
    char buffer[kNumberRoom];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // 32 characters hold any long long
    AppendNumber(out, buffer, end - buffer, width, leftAlign);
}

// The length modifier of a conversion, as far as it decides the argument's
// type.
enum class Length { None, Long, LongLong, LongDouble, Other };

Length ReadLength(const char*& p) {
    const char* start = p;
    while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't')
        ++p;
    const std::string_view length(start, p - start);
    if (length.empty()) return Length::None;
    if (length == "l") return Length::Long;
    if (length == "L") return Length::LongDouble;
    if (length == "ll" || length == "q" || length == "j" || length == "z" || length == "t")
        return Length::LongLong;
    return Length::Other;
}

}  // namespace

void AppendFormatTextV(std::string& text, const char* format, va_list args) {
    CTextSink out(text);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out.AppendText(p);
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        bool leftAlign = false, otherFlags = false;
        for (;; ++p) {
            if (*p == '-')
                leftAlign = true;
            else if (*p == '+' || *p == ' ' || *p == '#' || *p == '0')
                otherFlags = true;
            else
                break;
        }
        int width = -1, precision = -1;
        bool starWidth = false, starPrecision = false;
        if (*p == '*') {
            starWidth = true;
            width = va_arg(args, int);
            if (width < 0) {
                leftAlign = true;
                width = -width;
            }
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            width = 0;
            while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                starPrecision = true;
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
            }
        }
        const Length length = ReadLength(p);
        char conv = *p ? *p++ : '\0';
        const std::string_view conversion(start, p - start);
        auto emit = [&](auto value) {
            AppendC(out, conversion, width, precision, starWidth, starPrecision, value);
        };
        switch (conv) {
            case 's': {
                const char* s = va_arg(args, const char*);
                AppendString(out, s ? s : "(null)", leftAlign, width, precision);
                break;
            }
            case 'c': {
                const int c = va_arg(args, int);
                if (!otherFlags && precision < 0 && length == Length::None) {
                    const char byte = static_cast<char>(c);
                    AppendPadded(out, std::string_view(&byte, 1), width, leftAlign);
                } else {
                    emit(c);
                }
                break;
            }
            case 'd':
            case 'i':
                if (!otherFlags && precision < 0 &&
                    (length == Length::None || length == Length::Long)) {
                    AppendInteger(out,
                                  length == Length::None ? va_arg(args, int) : va_arg(args, long),
                                  width, leftAlign);
                    break;
                }
                [[fallthrough]];
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (length == Length::Long)
                    emit(va_arg(args, long));
                else if (length == Length::LongLong)
                    emit(va_arg(args, long long));
                else
                    emit(va_arg(args, int));
                break;
            case 'f':
            case 'F':
                if (!otherFlags && length != Length::LongDouble) {
                    const double value = va_arg(args, double);
                    CountNonFinite(value);
                    if (!AppendFixed(out, value, width, precision, leftAlign)) emit(value);
                    break;
                }
                [[fallthrough]];
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (length == Length::LongDouble) {
                    const long double value = va_arg(args, long double);
                    CountNonFinite(static_cast<double>(value));
                    emit(value);
                } else {
                    const double value = va_arg(args, double);
                    CountNonFinite(value);
                    emit(value);
                }
                break;
            case 'p':
                emit(va_arg(args, void*));
                break;
            default:
                out.append(conversion);
                break;
        }
    }
}

std::string FormatTextV(const char* format, va_list args) {
    std::string out;
    AppendFormatTextV(out, format, args);
    return out;
}

unsigned long NonFiniteFormatCount() {
    return t_nonFiniteFormatted;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatTextV(format, args);
    va_end(args);
    return s;
}

std::string PadRight(std::string_view text, int width) {
    int w = Gb18030Width(text);
    std::string s(text);
    if (w < width) s.append(width - w, ' ');
    return s;
}

std::string PadLeft(std::string_view text, int width) {
    int w = Gb18030Width(text);
    std::string s;
    if (w < width) s.append(width - w, ' ');
    s.append(text);
    return s;
}

bool IsBlankLine(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n') return false;
    return true;
}

std::string ToUpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Trim(std::string_view text) {
    const char* ws = " \t\r\n\v\f";
    size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return "";
    size_t e = text.find_last_not_of(ws);
    return std::string(text.substr(b, e - b + 1));
}

std::string CommasToBlanks(std::string_view text) {
    static const std::string kFullWidthComma = "\xEF\xBC\x8C";  // U+FF0C
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ',') {
            s.push_back(' ');
            ++i;
        } else if (text.compare(i, 3, kFullWidthComma) == 0) {
            s.push_back(' ');
            i += 3;
        } else {
            s.push_back(text[i++]);
        }
    }
    return s;
}

}  // namespace vemo

#include "platform/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Encoding.h"
#include "platform/FixedDecimals.h"

namespace vemo {
namespace {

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
// appends of std::string cost more than the bytes they copy. The call hands
// over what is left by Flush; a call that throws leaves it behind (handing
// it over takes memory, which a destructor could not report).
class CTextSink {
public:
    explicit CTextSink(std::string& out) : m_out(out) {}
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

    void Flush() {
        m_out.append(m_buffer, m_used);
        m_used = 0;
    }

private:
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
    if (!leftAlign && width > 0) {
        // Written in place from its last digit back: most numbers of a
        // report fill a column of known width.
        if (FormatFixedDecimalsInWidth(out.Room(kWidthRoom), width, value, precision)) {
            out.Advance(width);
            return true;
        }
    }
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

bool IsLengthCharacter(char c) {
    switch (c) {
        case 'h':
        case 'l':
        case 'L':
        case 'q':
        case 'j':
        case 'z':
        case 't':
            return true;
        default:
            return false;
    }
}

Length ReadLength(const char*& p) {
    if (!IsLengthCharacter(*p)) return Length::None;  // most conversions have none
    const char* start = p;
    while (IsLengthCharacter(*p)) ++p;
    const std::string_view length(start, p - start);
    if (length == "l") return Length::Long;
    if (length == "L") return Length::LongDouble;
    if (length == "ll" || length == "q" || length == "j" || length == "z" || length == "t")
        return Length::LongLong;
    return Length::Other;
}

// A format as read once: runs of text and conversions in order. Reports
// print the same few line formats thousands of times, so a thread keeps the
// last ones it read and only replays them.
struct CFormatItem {
    bool text = false;             // a run of text (with "%%" as its '%')
    uint32_t start = 0, size = 0;  // the run, or the conversion's own text, in the copy
    bool leftAlign = false, otherFlags = false, starWidth = false, starPrecision = false;
    int width = -1, precision = -1;  // as written; '*' takes them from the arguments
    Length length = Length::None;
    char conv = '\0';
};

struct CParsedFormat {
    const char* key = nullptr;  // where the format stood when it was read
    size_t length = 0;          // its bytes
    std::string copy;           // its text, with kSlack bytes more for fixed-size copies
    std::vector<CFormatItem> items;
};

constexpr size_t kSlack = 16;
constexpr int kKeptFormats = 8;

thread_local unsigned long t_nonFiniteFormatted = 0;  // see NonFiniteValuesFormatted
thread_local CParsedFormat t_formats[kKeptFormats];
thread_local int t_nextFormat = 0;

// The conversion at p (just past its '%') up to and including its letter,
// read the way printf reads it; p is left past it.
CFormatItem ReadConversion(const char*& p) {
    CFormatItem item;
    for (;; ++p) {
        if (*p == '-')
            item.leftAlign = true;
        else if (*p == '+' || *p == ' ' || *p == '#' || *p == '0')
            item.otherFlags = true;
        else
            break;
    }
    if (*p == '*') {
        item.starWidth = true;
        ++p;
    } else if (*p >= '0' && *p <= '9') {
        item.width = 0;
        while (*p >= '0' && *p <= '9') item.width = item.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
        ++p;
        item.precision = 0;
        if (*p == '*') {
            item.starPrecision = true;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') item.precision = item.precision * 10 + (*p++ - '0');
        }
    }
    item.length = ReadLength(p);
    item.conv = *p ? *p++ : '\0';
    return item;
}

void ParseFormat(const char* format, size_t length, CParsedFormat& parsed) {
    parsed.key = format;
    parsed.length = length;
    parsed.copy.assign(format, length);
    parsed.copy.append(kSlack, '\0');
    parsed.items.clear();
    auto offset = [&](const char* at) { return static_cast<uint32_t>(at - format); };
    const char* p = format;
    while (*p) {
        const char* start = p;
        if (*p != '%') {
            while (*p && *p != '%') ++p;
        } else if (p[1] == '%') {
            ++start;  // the second '%' is the text
            p += 2;
        } else {
            ++p;
            CFormatItem item = ReadConversion(p);
            item.start = offset(start);
            item.size = offset(p) - item.start;
            parsed.items.push_back(item);
            continue;
        }
        CFormatItem run;
        run.text = true;
        run.start = offset(start);
        run.size = offset(p) - run.start;
        parsed.items.push_back(run);
    }
}

const CParsedFormat& ParsedFormat(const char* format) {
    const size_t length = std::strlen(format);
    for (const CParsedFormat& kept : t_formats)
        if (kept.key == format && kept.length == length &&
            std::memcmp(kept.copy.data(), format, length) == 0)
            return kept;
    CParsedFormat& parsed = t_formats[t_nextFormat];
    t_nextFormat = (t_nextFormat + 1) % kKeptFormats;
    ParseFormat(format, length, parsed);
    return parsed;
}

void AppendRun(CTextSink& out, const char* text, size_t n) {
    if (n > kSlack) return out.append(text, n);
    std::memcpy(out.Room(kSlack), text, kSlack);  // the copy's slack makes this safe
    out.Advance(n);
}

}  // namespace

int AppendFormatTextV(std::string& text, const char* format, va_list args) {
    int nonFinite = 0;
    auto count = [&nonFinite](double value) { nonFinite += !std::isfinite(value); };
    CTextSink out(text);
    const CParsedFormat& parsed = ParsedFormat(format);
    for (const CFormatItem& item : parsed.items) {
        const char* at = parsed.copy.data() + item.start;
        if (item.text) {
            AppendRun(out, at, item.size);
            continue;
        }
        bool leftAlign = item.leftAlign;
        const bool otherFlags = item.otherFlags, starWidth = item.starWidth,
                   starPrecision = item.starPrecision;
        int width = item.width, precision = item.precision;
        if (starWidth) {
            width = va_arg(args, int);
            if (width < 0) {
                leftAlign = true;
                width = -width;
            }
        }
        if (starPrecision) precision = va_arg(args, int);
        const Length length = item.length;
        const std::string_view conversion(at, item.size);
        auto emit = [&](auto value) {
            AppendC(out, conversion, width, precision, starWidth, starPrecision, value);
        };
        switch (item.conv) {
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
                    count(value);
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
                    count(static_cast<double>(value));
                    emit(value);
                } else {
                    const double value = va_arg(args, double);
                    count(value);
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
    out.Flush();
    t_nonFiniteFormatted += static_cast<unsigned long>(nonFinite);
    return nonFinite;
}

unsigned long NonFiniteValuesFormatted() {
    return t_nonFiniteFormatted;
}

std::string FormatTextV(const char* format, va_list args) {
    std::string out;
    AppendFormatTextV(out, format, args);
    return out;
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

std::string FileLineErrorText(const std::string& path, int line) {
    return FormatText("文件'%s'第%d行数据格式错!", path.c_str(), line);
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

std::string_view BlankCommas(std::string_view line, std::string& scratch) {
    constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C";  // U+FF0C
    // Looked for byte by byte: find_first_of searches its set for every byte.
    size_t first = 0;
    while (first < line.size() && line[first] != ',' && line[first] != kFullWidthComma[0]) ++first;
    if (first == line.size()) return line;
    scratch.assign(line.substr(0, first));
    for (size_t i = first; i < line.size();) {
        if (line[i] == ',') {
            scratch.push_back(' ');
            ++i;
        } else if (line.substr(i, 3) == kFullWidthComma) {
            scratch.push_back(' ');
            i += 3;
        } else {
            scratch.push_back(line[i++]);
        }
    }
    return scratch;
}

std::string CommasToBlanks(std::string_view text) {
    std::string scratch;
    const std::string_view blanked = BlankCommas(text, scratch);
    return blanked.data() == scratch.data() ? scratch : std::string(blanked);
}

}  // namespace vemo

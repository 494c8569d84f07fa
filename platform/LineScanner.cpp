#include "platform/LineScanner.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Numbers on data files always use '.', even when the program runs in a
// locale with a decimal comma.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// A plain decimal numeral ([sign] digits [. digits], no exponent) of at
// most 15 digits, read without the C library: its digits as an integer and
// the power of ten it is divided by are both exact doubles, so their
// quotient is the correctly rounded value strtod gives. Returns the number
// of characters read, or 0 when the numeral is not of that kind (strtod
// reads it then).
size_t ShortDecimal(const char* text, double& value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int64_t digits = 0;
    int count = 0;
    // Takes the run of digits at p; false past the fifteenth digit.
    auto takeDigits = [&] {
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (++count > 15) return false;
            digits = digits * 10 + (*p - '0');
        }
        return true;
    };
    if (!takeDigits()) return 0;
    const int whole = count;
    if (*p == '.') {
        ++p;
        if (!takeDigits()) return 0;
    }
    const int decimals = count - whole;
    // An exponent or a hexadecimal numeral goes on where this stops.
    if (count == 0 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X') return 0;
    const double magnitude = static_cast<double>(digits) / kPowers[decimals];
    value = negative ? -magnitude : magnitude;
    return static_cast<size_t>(p - text);
}

}  // namespace

CLineScanner::CLineScanner(std::string_view line) {
    Restart(line);
}

void CLineScanner::Restart(std::string_view line) {
    m_text.assign(line.substr(0, line.find('\0')));
    m_pos = 0;
}

void CLineScanner::SkipSpace() {
    while (m_pos < m_text.size() && IsScanSpace(m_text[m_pos])) ++m_pos;
}

bool CLineScanner::AtEnd() {
    SkipSpace();
    return m_pos >= m_text.size();
}

bool CLineScanner::Word(std::string& word) {
    if (AtEnd()) return false;
    size_t start = m_pos;
    while (m_pos < m_text.size() && !IsScanSpace(m_text[m_pos])) ++m_pos;
    word.assign(m_text, start, m_pos - start);
    return true;
}

bool CLineScanner::Char(char& c) {
    if (AtEnd()) return false;
    c = m_text[m_pos++];
    return true;
}

// Reads one number with the C library parser given; false when none starts
// here or it is not finite.
template <typename T, typename Parse>
bool CLineScanner::Number(T& value, Parse parse) {
    if (AtEnd()) return false;
    const char* start = m_text.c_str() + m_pos;
    char* end = nullptr;
    T v = parse(start, &end);
    // A numeral that is not finite (inf, nan, 3e500) reads as no number at
    // all: the caller reports the line instead of computing with it.
    if (end == start || !std::isfinite(static_cast<double>(v))) return false;
    m_pos += static_cast<size_t>(end - start);
    value = v;
    return true;
}

bool CLineScanner::Double(double& value) {
    if (AtEnd()) return false;
    if (const size_t length = ShortDecimal(m_text.c_str() + m_pos, value)) {
        m_pos += length;
        return true;
    }
    return Number(value, [](const char* s, char** end) { return strtod_l(s, end, CLocale()); });
}

bool CLineScanner::Float(float& value) {
    return Number(value, [](const char* s, char** end) { return strtof_l(s, end, CLocale()); });
}

bool CLineScanner::Int(int& value) {
    return Number(value, [](const char* s, char** end) {
        long long v = std::strtoll(s, end, 10);
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    });
}

}  // namespace vemo

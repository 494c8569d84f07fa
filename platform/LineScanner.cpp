#include "platform/LineScanner.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cmath>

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

}  // namespace

CLineScanner::CLineScanner(std::string_view line) : m_text(line.substr(0, line.find('\0'))) {}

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

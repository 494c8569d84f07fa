/*
 * Parses numbers out of text and finds spelled-out non-finite values in it. The parsers trim
 * blanks, require the numeral to use up the whole remaining text, and assign the output only once
 * every check has passed. The whole and decimal parsers first check the form with a shared grammar
 * test, and the decimal one then converts through the finite parser. The word search screens
 * candidates by length and first letter before the full comparison.
 */
#include "platform/FiniteNumber.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <string>

namespace vemo {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when text is [+-]digits, or for a fraction also
// [+-]digits[.digits][(e|E)[+-]digits] with a digit before the exponent.
bool IsDecimalNumeral(std::string_view text, bool whole) {
    size_t i = 0;
    auto sign = [&] {
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    };
    auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - start;
    };
    sign();
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+"
    // fail.
    size_t mantissa = digits();
    if (!whole && i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (!whole && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        sign();
        if (digits() == 0) return false;
    }
    return i == text.size();
}

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

bool ParseFiniteNumber(std::string_view text, double& value) {
    // The copy supplies the terminating NUL that strtod_l needs, which a string_view does not
    // promise.
    const std::string s(Trimmed(text));
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = strtod_l(s.c_str(), &end, CLocale());
    // Overflow comes back as infinity and is refused here; underflow is finite, so "1e-400"
    // passes. A NUL inside the text stops the conversion early, leaving end short of the size.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ParseWholeNumber(std::string_view text, long lo, long hi, long& value) {
    const std::string s(Trimmed(text));
    if (!IsDecimalNumeral(s, true)) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale ERANGE would refuse a good
    // number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool ParseDecimalNumber(std::string_view text, double& value) {
    const std::string_view s = Trimmed(text);
    double v = 0;
    if (!IsDecimalNumeral(s, false) || !ParseFiniteNumber(s, v)) return false;
    // A numeral with a non-zero digit that a double cannot tell from zero, or
    // holds only with lost precision, is not the value written.
    const std::string_view mantissa = s.substr(0, s.find_first_of("eE"));
    // Only mantissa digits count: "0e5" is a true zero and passes, while "1e-400" is refused.
    if (mantissa.find_first_of("123456789") != std::string_view::npos && std::fabs(v) < DBL_MIN)
        return false;
    value = v;
    return true;
}

bool FiniteWithin(double value, double lo, double hi) {
    return std::isfinite(value) && value >= lo && value <= hi;
}

namespace {

// Letters, digits and '_': the bytes of a word.
constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> word{};
    for (int c = 0; c < 256; ++c)
        word[c] =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return word;
}();

bool IsWordByte(char c) {
    // Where char is signed, bytes from 0x80 up would index below zero without the cast.
    return kWordBytes[static_cast<unsigned char>(c)];
}

}  // namespace

size_t FindNonFiniteWord(std::string_view text) {
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        if (!IsWordByte(text[i])) continue;
        size_t end = i + 1;
        while (end < size && IsWordByte(text[end])) ++end;
        const size_t length = end - i;
        // Digits keep their value and '_' becomes 0x7F, so neither can pass for 'i' or 'n'.
        const char first = static_cast<char>(text[i] | 0x20);  // lower case of a letter
        if ((length == 3 || length == 8) && (first == 'i' || first == 'n') &&
            (i == 0 || text[i - 1] != '\\') && IsNonFiniteWord(text.substr(i, length)))
            return i;
        i = end;  // the byte at end is outside the word
    }
    return std::string_view::npos;
}

bool IsNonFiniteWord(std::string_view word) {
    // Drops one sign only, so "+-inf" does not match.
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

}  // namespace vemo

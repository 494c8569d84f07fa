/*
 * Splits text into words and turns a word into a finite number, whatever the process locale.
 */
#include "vemodll/ScanWords.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>

namespace vemo {

std::vector<std::string> ScanWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        // Trailing blanks leave i equal to start, so no empty word is added.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// On failure value keeps what it held. Text after the number is ignored: "12.5m" gives 12.5, while
// "abc" and "1e999" return false.
bool ScanNumber(const std::string& word, double& value) {
    // Files always write '.' as the decimal point, whatever the locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = word.c_str();
    char* end = nullptr;
    const double v = strtod_l(begin, &end, cLocale);
    if (end == begin || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace vemo

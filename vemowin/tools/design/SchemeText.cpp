/*
 * Prepares and reads text fields of scheme files and words the messages that point at a bad line.
 * The functions hold no state.
 */
#include "vemowin/tools/design/SchemeText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/FiniteNumber.h"
#include "platform/TextFormat.h"

namespace vemo {

std::string NarrowCommas(std::string_view text) {
    static constexpr std::string_view kWide = "，";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // The wide comma takes several bytes in UTF-8, so the whole sequence is compared and
        // skipped.
        if (text.substr(i, kWide.size()) == kWide) {
            out += ',';
            i += kWide.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string RemoveBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n') out += c;
    return out;
}

bool ParseSchemeInt(const std::string& field, int& value) {
    long parsed = 0;
    // The bounds are those of int, so the cast loses nothing; a refused field leaves value
    // unchanged.
    if (!ParseWholeNumber(field, INT_MIN, INT_MAX, parsed)) return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string AtLine(const std::string& path, int line) {
    return "文件'" + path + "'第" + std::to_string(line) + "行";
}

std::string SchemeOpenFailure(const std::string& path, int badLine, const std::string& openText) {
    return badLine ? "方案文件格式错!\n" + AtLine(path, badLine) : openText;
}

}  // namespace vemo

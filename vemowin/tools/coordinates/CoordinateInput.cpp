#include "vemowin/tools/coordinates/CoordinateInput.h"

#include <charconv>
#include <cmath>

#include "platform/LineScanner.h"
#include "platform/TextFormat.h"

namespace {

bool ParseNumber(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

bool ParsePointLine(std::string_view line, PointLine& point) {
    vemo::CLineScanner scanner(line);
    point.values.clear();
    if (!scanner.Word(point.name)) return false;
    std::string field;
    while (scanner.Word(field)) {
        double value = 0.0;
        if (!ParseNumber(field, value)) return false;
        point.values.push_back(value);
    }
    return true;
}

std::string ListLineNumbers(const std::vector<int>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += ", ";
        text += vemo::FormatText("第%d行", lines[i]);
    }
    return text;
}

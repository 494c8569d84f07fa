/*
 * Splits point lines into a name and finite numbers, and formats line numbers for messages.
 */
#include "vemowin/tools/coordinates/CoordinateInput.h"

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/TextFormat.h"

bool ParsePointLine(std::string_view line, PointLine& point) {
    vemo::CLineScanner scanner(line);
    // The caller reuses one point for all lines, so the previous values must go first.
    point.values.clear();
    if (!scanner.Word(point.name)) return false;
    std::string field;
    while (scanner.Word(field)) {
        double value = 0.0;
        if (!vemo::ParseFiniteNumber(field, value)) return false;
        point.values.push_back(value);
    }
    // A name alone also succeeds, with no values; callers must check the count.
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

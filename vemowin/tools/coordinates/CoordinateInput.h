// Reading the point lines of the coordinate tools' files: a name, then
// numbers, separated by white space as scanf separates them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// No coordinate of the tools, geocentric or projected with its zone number,
// reaches a million kilometres; a larger value is a bad line.
constexpr double kMaxCoordinateMetres = 1e9;

struct PointLine {
    std::string name;
    std::vector<double> values;
};

// Splits line into its first word and the numbers after it. False when a
// field after the name is not a whole finite number ("12a", "nan").
bool ParsePointLine(std::string_view line, PointLine& point);

// "第3行, 第7行": the line numbers for a message.
std::string ListLineNumbers(const std::vector<int>& lines);

// One line of a field-book raw file (.PG0, .SZ0): a record code, the point
// name and three values, separated by commas as the link program writes them
// ("%c," then "%8s, %11.5lf,%12.5lf,%12.5lf").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo {

struct FieldBookRecord {
    char code = 0;  // the code character; 0 for '-', an observation record
    std::string name;
    double value1 = 0.0, value2 = 0.0, value3 = 0.0;
};

// The code of a group header.
inline constexpr char kGroupHeaderCode = '@';

// Reads a raw line: exactly four commas, a code, a name (blanks around it
// dropped) and three numbers. False when the line has another shape.
bool ParseFieldBookRecord(std::string_view line, FieldBookRecord& record);

// Texts of the messages the raw-file conversions share.
std::string RawLineErrorText(int line);                // "读观测值文件第%d行错误!"
std::string MissingFileText(const std::string& path);  // "文件：%s不存在!"

}  // namespace vemo

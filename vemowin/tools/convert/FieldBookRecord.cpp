#include "vemowin/tools/convert/FieldBookRecord.h"

#include <algorithm>

#include "platform/LineScanner.h"
#include "platform/TextFormat.h"
#include "vemowin/data/SplitString.h"

namespace vemo {
namespace {

// A field that holds one number and nothing else.
bool ReadNumber(const std::string& field, double& value) {
    CLineScanner scanner(field);
    return scanner.Double(value) && scanner.AtEnd();
}

}  // namespace

bool ParseFieldBookRecord(std::string_view line, FieldBookRecord& record) {
    if (std::count(line.begin(), line.end(), ',') != 4) return false;
    // The code is the line's first character, blank or not, as the link
    // program writes it in the first column.
    const char code = line.front();
    if (code == ',' || code == ' ') return false;
    std::vector<std::string> fields;
    SplitString(line, fields, ',');
    FieldBookRecord read;
    read.code = code == '-' ? 0 : code;
    read.name = fields[1];
    if (!ReadNumber(fields[2], read.value1) || !ReadNumber(fields[3], read.value2) ||
        !ReadNumber(fields[4], read.value3))
        return false;
    record = std::move(read);
    return true;
}

std::string RawLineErrorText(int line) {
    return FormatText("读观测值文件第%d行错误!", line);
}

std::string MissingFileText(const std::string& path) {
    return FormatText("文件：%s不存在!", path.c_str());
}

}  // namespace vemo

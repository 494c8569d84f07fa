// Small text helpers of the design schemes (.FA2, .ob2, .ob1, .GFA).
#pragma once

#include <string>
#include <string_view>

namespace vemo {

// Full-width commas '，' become ','.
std::string NarrowCommas(std::string_view text);
// Removes every blank, CR and LF (tabs stay).
std::string RemoveBlanks(std::string_view text);
// The whole field as an int; false for empty text, trailing characters or
// a value out of range.
bool ParseSchemeInt(const std::string& field, int& value);
// "文件'path'第n行" for messages that point at a line.
std::string AtLine(const std::string& path, int line);
// Why a scheme file did not open: "方案文件格式错!" with the line the reader
// refused (badLine, as CTextReader::BadLine), else openText.
std::string SchemeOpenFailure(const std::string& path, int badLine, const std::string& openText);

}  // namespace vemo

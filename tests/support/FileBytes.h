// The bytes of a file as they stand on disk (empty when it cannot be read),
// and the first line where two texts differ, for readable failures.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "line N" with the first differing line of got and want.
inline std::string FirstDifference(const std::string& got, const std::string& want) {
    size_t line = 1, i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        if (got[i++] == '\n') ++line;
    auto lineAt = [](const std::string& s, size_t pos) {
        size_t b = s.rfind('\n', pos == 0 ? 0 : pos - 1);
        b = b == std::string::npos ? 0 : b + 1;
        return s.substr(b, s.find('\n', b) - b);
    };
    return "line " + std::to_string(line) + "\n got: " + lineAt(got, i) +
           "\nwant: " + lineAt(want, i);
}

// What the field-book tests share: a folder of their own and writing small
// field books into it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScopedFolder.h"

namespace vemo::test {

class FieldBookFolder : public ScopedFolder {
public:
    std::string Path(const std::string& name) const { return File(name); }
    // Writes lines (UTF-8) with CR LF ends.
    std::string Write(const std::string& name, const std::vector<std::string>& lines) const {
        std::ofstream out(Path(name), std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
        return Path(name);
    }
    std::string WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << bytes;
        return Path(name);
    }
    // Copies an example file into the folder.
    std::string CopyExample(const std::string& name, const std::string& as = "") const {
        std::string target = Path(as.empty() ? name : as);
        std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + name, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
};

// A record line as the link program writes it.
inline std::string Rec(char code, const char* name, double v1, double v2, double v3) {
    char line[200];
    std::snprintf(line, sizeof line, "%c,%8s, %11.5f,%12.5f,%12.5f", code, name, v1, v2, v3);
    return line;
}

}  // namespace vemo::test

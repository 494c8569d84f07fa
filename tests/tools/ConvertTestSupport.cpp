/*
 * Gives the conversion tests a profile of their own and the file helpers of their fixture. A
 * static object redirects the profile folders during static initialization, and the helpers then
 * resolve plain file names against the fixture's data folder.
 */
#include "ConvertTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/TextFile.h"
#include "tests/support/ScopedFolder.h"

namespace fs = std::filesystem;

namespace {

// The readers keep their last folder in the profile: this program's profile
// and data folder lie in a temporary folder of its own.
struct TemporaryHome {
    TemporaryHome() {
        setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1);
    }
    ScopedFolder folder;
} temporaryHome;

}  // namespace

std::string ConvertTest::Write(const std::string& name, const std::string& text) const {
    const std::string path = PathOf(name);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

bool ConvertTest::Exists(const std::string& name) const {
    return fs::exists(PathOf(name));
}

std::vector<std::string> ConvertTest::Lines(const std::string& name) const {
    std::vector<std::string> lines;
    vemo::ReadTextLines(PathOf(name), lines);
    return lines;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

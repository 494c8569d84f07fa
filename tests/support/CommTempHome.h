// A temporary folder for one link-program test: it stands for the user's
// configuration and data folders while it lives, and the program's folders
// (data, current, start-up) point into it.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/IniProfile.h"
#include "tests/support/ScopedFolder.h"
#include "vemocomm/core/CommGlobals.h"

namespace vemo::comm::test {

class CommTempHome {
public:
    CommTempHome() {
        std::filesystem::create_directories(m_dir / "config");
        std::filesystem::create_directories(m_dir / "data");
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        SetProfileProgram("Vemocomm");  // forget a profile loaded from another folder
        strDataPath = strCurrentDir = szStartupDir = Dir();
    }
    CommTempHome(const CommTempHome&) = delete;
    CommTempHome& operator=(const CommTempHome&) = delete;

    // The folder, ending in '/'.
    std::string Dir() const { return m_dir.string() + "/"; }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string IniPath() const { return (m_dir / "config/VEMO Win/Vemocomm.ini").string(); }
    // Writes bytes exactly as given; returns the path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path p = m_dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    ScopedFolder m_folder;
    const std::filesystem::path& m_dir = m_folder.Dir();
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A result file with one value spoilt: the text with the first `from`
// replaced by `to`, and the number (1-based) of the line that now holds it;
// line 0 when the text holds no `from`.
struct SpoiltText {
    std::string text;
    int line = 0;
};
inline SpoiltText Spoil(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return {text, 0};
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    text.replace(at, from.size(), to);
    return {text, line};
}

#ifdef VEMO_FIXTURES
// The bytes of a fixture file of the test program's folder.
inline std::string Fixture(const std::string& name) {
    return ReadBytes(std::string(VEMO_FIXTURES) + "/" + name);
}
#endif

}  // namespace vemo::comm::test

// Helpers of the closure and route tests: a private folder per test with the
// profile pointed into it, files written as UTF-8 text, and file contents.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/ScopedFolder.h"

namespace toolstest {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        fs::create_directories(m_dir / "config");
        fs::create_directories(m_dir / "data");
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    }
    ~TempFolder() { vemo::AppSettings() = m_saved; }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    std::string CopyExample(const std::string& name) const {
        fs::copy_file(fs::path(VEMO_EXAMPLES) / name, m_dir / name,
                      fs::copy_options::overwrite_existing);
        return Path(name);
    }

private:
    vemo::CVemowinSettings m_saved = vemo::AppSettings();
    ScopedFolder m_folder;
    const fs::path& m_dir = m_folder.Dir();
};

// The file as UTF-8 text with LF line ends (the writers use GB18030 and CR LF).
inline std::string ReadText(const std::string& path) {
    std::vector<std::string> lines;
    if (!vemo::ReadTextLines(path, lines)) return "<missing>";
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace toolstest

// A temporary folder for one test, removed with all it holds when the test
// ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

class ScopedFolder {
public:
    ScopedFolder() {
        static int serial = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("vemo-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(m_dir);
    }
    ~ScopedFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    const std::filesystem::path& Dir() const { return m_dir; }
    // The file of that name in the folder.
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

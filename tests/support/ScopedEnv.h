// Environment variables a test sets for its own run: the old value (or its
// absence) comes back when the scope ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The program's settings and data folders under dir (dir/config and
// dir/data), so that a test never reads or writes the user's own.
class ScopedXdgFolders {
public:
    explicit ScopedXdgFolders(const std::filesystem::path& dir)
        : m_config("XDG_CONFIG_HOME", (dir / "config").string()),
          m_data("XDG_DATA_HOME", (dir / "data").string()) {}

private:
    ScopedEnv m_config, m_data;
};

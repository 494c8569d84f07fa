// The settings profile: an INI file per program under the configuration
// folder, with section and key names written as they stand (blanks and all).
// Every write replaces the file atomically, so a crash never leaves a
// half-written profile.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vemo {

class CIniProfile {
public:
    CIniProfile() = default;
    explicit CIniProfile(std::string path) { Load(std::move(path)); }

    // Reads the file (a missing file is an empty profile).
    void Load(std::string path);
    const std::string& Path() const { return m_path; }

    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const;
    // The stored text; nullopt when the key is missing.
    std::optional<std::string> GetStoredValue(const std::string& section,
                                              const std::string& key) const;
    // An entry that is no decimal integer within the range of int reads as
    // defaultValue, as a missing one does.
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const;
    // Any value is written so that it reads back as itself. Returns false
    // when the file could not be written, or when section or key could not
    // be read back as themselves (a control byte, '=' in the key, a key that
    // starts with ';', '#' or '[' or with a blank).
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);

private:
    // The value stored under section and key; nullptr when there is none.
    const std::string* Find(const std::string& section, const std::string& key) const;
    bool Save() const;
    std::string m_path;
    // Sections and keys in the order first met, so the file stays readable.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
        m_sections;
};

// The profile of the running program: "VEMO Win/<program>.ini" under the
// configuration folder. The program name is set once at start-up.
void SetProfileProgram(const std::string& program);
CIniProfile& AppProfile();

}  // namespace vemo

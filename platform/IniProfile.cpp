#include "platform/IniProfile.h"

#include <cstdlib>

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace vemo {

void CIniProfile::Load(std::string path) {
    m_path = std::move(path);
    m_sections.clear();
    std::vector<std::string> lines;
    if (!ReadTextLines(m_path, lines)) return;
    for (const std::string& raw : lines) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            m_sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || m_sections.empty()) continue;
        m_sections.back().second.push_back({Trim(line.substr(0, eq)), line.substr(eq + 1)});
    }
}

const std::string* CIniProfile::Find(const std::string& section, const std::string& key) const {
    for (const auto& [name, entries] : m_sections) {
        if (name != section) continue;
        for (const auto& [k, v] : entries)
            if (k == key) return &v;
    }
    return nullptr;
}

std::string CIniProfile::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue) const {
    const std::string* value = Find(section, key);
    return value ? *value : defaultValue;
}

std::optional<std::string> CIniProfile::GetStoredValue(const std::string& section,
                                                       const std::string& key) const {
    const std::string* value = Find(section, key);
    if (!value) return std::nullopt;
    return *value;
}

int CIniProfile::GetProfileInt(const std::string& section, const std::string& key,
                               int defaultValue) const {
    const std::string* value = Find(section, key);
    return value ? std::atoi(value->c_str()) : defaultValue;
}

bool CIniProfile::WriteProfileString(const std::string& section, const std::string& key,
                                     const std::string& value) {
    auto sectionIt = m_sections.begin();
    while (sectionIt != m_sections.end() && sectionIt->first != section) ++sectionIt;
    if (sectionIt == m_sections.end()) {
        m_sections.push_back({section, {}});
        sectionIt = std::prev(m_sections.end());
    }
    auto& entries = sectionIt->second;
    auto entryIt = entries.begin();
    while (entryIt != entries.end() && entryIt->first != key) ++entryIt;
    if (entryIt == entries.end())
        entries.push_back({key, value});
    else
        entryIt->second = value;
    return Save();
}

bool CIniProfile::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

bool CIniProfile::Save() const {
    if (m_path.empty()) return true;  // an in-memory profile
    CTextWriter out;
    if (!out.Open(m_path, TextEncoding::Utf8, false)) return false;
    for (const auto& [name, entries] : m_sections) {
        out.Write("[" + name + "]\n");
        for (const auto& [k, v] : entries) out.Write(k + "=" + v + "\n");
        out.Write("\n");
    }
    return out.Close();
}

namespace {
std::string g_program = "Vemowin";
CIniProfile* g_profile = nullptr;
}  // namespace

void SetProfileProgram(const std::string& program) {
    g_program = program;
    delete g_profile;
    g_profile = nullptr;
}

CIniProfile& AppProfile() {
    if (!g_profile) g_profile = new CIniProfile(ConfigFolder() + g_program + ".ini");
    return *g_profile;
}

}  // namespace vemo

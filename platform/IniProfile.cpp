#include "platform/IniProfile.h"

#include <climits>

#include "platform/EscapedText.h"
#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

bool IsQuoted(std::string_view value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// A value as a line of the file holds it: as it stands when it reads back so
// (every value the programs store in the ordinary way: numbers, paths with
// blanks, backslashes and Chinese names); otherwise in quotes with its
// control bytes, bytes that are no UTF-8, and backslashes escaped. Only a
// value that ends in a blank, holds a control byte or is in quotes itself
// needs them.
std::string StoredForm(const std::string& value) {
    const bool trailingBlank = !value.empty() && value.back() == ' ';
    if (!trailingBlank && !IsQuoted(value) && !HoldsEscapedBytes(value)) return value;
    return '"' + EscapeText(value, true) + '"';
}

std::string ReadForm(std::string_view stored) {
    if (!IsQuoted(stored)) return std::string(stored);
    return UnescapeText(stored.substr(1, stored.size() - 2));
}

// Names come from the programs; one that would not read back as itself (a
// line break would start another line, '=' would end the key, a leading ';'
// would make a comment) is refused rather than written.
bool IsWritableName(std::string_view section, std::string_view key) {
    if (HoldsEscapedBytes(section) || HoldsEscapedBytes(key)) return false;
    if (key != Trim(key) || key.find('=') != std::string_view::npos) return false;
    return key.empty() || (key[0] != ';' && key[0] != '#' && key[0] != '[');
}

}  // namespace

void CIniProfile::Load(std::string path) {
    m_path = std::move(path);
    m_sections.clear();
    std::vector<std::string> lines;
    if (!ReadTextLines(m_path, lines, kAnyLineLength)) return;
    for (const std::string& raw : lines) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            m_sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || m_sections.empty()) continue;
        m_sections.back().second.push_back(
            {Trim(line.substr(0, eq)), ReadForm(std::string_view(line).substr(eq + 1))});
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
    long whole = 0;
    if (!value || !ParseWholeNumber(*value, INT_MIN, INT_MAX, whole)) return defaultValue;
    return static_cast<int>(whole);
}

bool CIniProfile::WriteProfileString(const std::string& section, const std::string& key,
                                     const std::string& value) {
    if (!IsWritableName(section, key)) return false;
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
    out.TakeTextAsGiven();
    if (!out.Open(m_path, TextEncoding::Utf8, false)) return false;
    for (const auto& [name, entries] : m_sections) {
        out.Write("[" + name + "]\n");
        for (const auto& [k, v] : entries) out.Write(k + "=" + StoredForm(v) + "\n");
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

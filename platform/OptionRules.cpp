/*
 * Judges the numeric settings of the profiles by one constant table. A section and key lead to a
 * row, and AcceptOptionText puts a text through that row's tests; the default lookup, the refusal
 * message and COptionReader all go by its verdict, so they cannot disagree about a value. A
 * COptionReader gathers the stored texts it refused while keys are read, and TellIgnored, called
 * afterwards, turns them into one warning. A set shared by the whole process keeps the same stored
 * text from being reported twice.
 */
#include "platform/OptionRules.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/EscapedText.h"
#include "platform/FiniteNumber.h"
#include "platform/IniProfile.h"
#include "platform/PackedDms.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

using namespace profile;

// For a row with such a list the range is not consulted: 14400 is refused although it lies between
// 1200 and 115200.
constexpr long kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Off/on switches and radio indices are enumerations by their valid values.
constexpr OptionRule kRules[] = {
    {kAdjustOption, "Order File", "0", 0, 1, true},
    {kAdjustOption, "Correct Observation", "0", 0, 1, true},
    {kAdjustOption, "Unit Weight Type", "0", 0, 1, true},
    {kAdjustOption, "Iteration Limit", "10.0", 0, 100, false},  // centimetres
    {kAdjustOption, "Distance Weight Type", "1", 0, 1, true},
    {kAdjustOption, "Use Distance Intersect", "1", 0, 1, true},
    {kAdjustOption, "The number of decimal for XY", "4", 0, 6, true},
    {kAdjustOption, "The number of decimal for H", "4", 0, 6, true},
    // Kilometres: wide enough for a zone number in front of Y.
    {kConstantSection, "X Constent", "0", -100000, 100000, false},
    {kConstantSection, "Y Constent", "0", -100000, 100000, false},
    {kConstantSection, "Level Ruler Correct", "0", -10, 10, false},  // millimetres per metre
    {kCoordSystem, "Coordinates System Type", "0", 0, 3, true},
    {kCoordSystem, "Long Half-Axie", "6378245.0", 6.0e6, 7.0e6, false},     // metres
    {kCoordSystem, "Short Half-Axie Scale", "298.3", 250, 350, false},      // 1/f
    {kCoordSystem, "Project Height", "0", -1000, 10000, false},             // metres
    {kCoordSystem, "Center Longitude", "111", -180, 180, false, {}, true},  // D.MMSS
    {kUnitsSection, "Angle Unit Type", "1", 1, 2, true},
    {kUnitsSection, "Distance Unit Type", "1", 1, 2, true},
    {kVarianceSection, "Variance Scale", "1.2", 1, 10, false},
    {kVarianceSection, "Blunder Scale", "4.0", 1, 20, false},
    {kVarianceSection, "V Scale", "2.0", 1, 10, false},
    // The link program's profile.
    {kSerialPortSection, "Baud Rate", "9600", 1200, 115200, true, kBaudRates},
};

// Up to fifteen significant digits without trailing zeros, so the bound 6.0e6 reads 6000000 in a
// refusal.
std::string Number(double value) {
    return FormatText("%.15g", value);
}

// The stored values told about in this run of the program, by profile path,
// section, key and text.
bool FirstTelling(const std::string& what) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(mutex);
    // Asking also records: insert gives true only for a text not yet in the set, so a second call
    // with the same text gives false.
    return told.insert(what).second;
}

}  // namespace

const OptionRule* FindOptionRule(std::string_view section, std::string_view key) {
    // Both names must match exactly, case included. The first match wins, so a second row for the
    // same pair would never be reached.
    for (const OptionRule& rule : kRules)
        if (section == rule.section && key == rule.key) return &rule;
    return nullptr;
}

const OptionRule& OptionRuleOf(std::string_view section, std::string_view key) {
    const OptionRule* rule = FindOptionRule(section, key);
    if (!rule) std::abort();  // every numeric key the programs read has its row
    return *rule;
}

std::optional<double> AcceptOptionText(const OptionRule& rule, std::string_view text) {
    double value = 0;
    if (rule.whole) {
        long whole = 0;
        if (!ParseWholeNumber(text, LONG_MIN, LONG_MAX, whole)) return std::nullopt;
        value = static_cast<double>(whole);
    } else if (!ParseDecimalNumber(text, value)) {
        return std::nullopt;
    }
    // A row with a list is decided here, before its bounds and packedDms are looked at.
    if (!rule.allowed.empty())
        return std::find(rule.allowed.begin(), rule.allowed.end(), value) != rule.allowed.end()
                   ? std::optional<double>(value)
                   : std::nullopt;
    if (!FiniteWithin(value, rule.lo, rule.hi)) return std::nullopt;
    // The range alone is not enough for an angle: 111.75 lies within -180 to 180 but would mean 75
    // minutes, so it is refused.
    if (rule.packedDms && !IsPackedDms(value)) return std::nullopt;
    return value;
}

double OptionValueOrDefault(const OptionRule& rule, std::string_view text) {
    if (std::optional<double> value = AcceptOptionText(rule, text)) return *value;
    // Dereferenced without a test, so every row's default text must pass that row's own checks.
    // Keep the two in step when changing a default, a bound or a list.
    return *AcceptOptionText(rule, rule.defaultText);
}

std::optional<std::string> OptionRefusal(const OptionRule& rule, std::string_view text) {
    if (AcceptOptionText(rule, text)) return std::nullopt;
    double value = 0;
    long whole = 0;
    // Parsed again to learn the reason. Whole numbers are read over the full range of long, so one
    // outside the row's bounds is answered with those bounds and not with the request for an
    // integer.
    const bool isNumber = rule.whole ? ParseWholeNumber(text, LONG_MIN, LONG_MAX, whole)
                                     : ParseDecimalNumber(text, value);
    if (!isNumber) return std::string(rule.whole ? "请输入一个整数。" : "请输入一个数字。");
    if (!rule.allowed.empty()) {
        std::string list;
        for (long v : rule.allowed) list += (list.empty() ? "" : ", ") + std::to_string(v);
        return "请输入以下数值之一: " + list + "。";
    }
    const char* what = rule.whole       ? "整数。"
                       : rule.packedDms ? "度分秒值 (度.分分秒秒)，分和秒都须小于 60。"
                                        : "数字。";
    // For the decimals of XY, a typed 9 gives "请输入一个介于 0 和 6 之间的整数。"
    return "请输入一个介于 " + Number(rule.lo) + " 和 " + Number(rule.hi) + " 之间的" + what;
}

std::optional<std::string> COptionReader::Stored(const OptionRule& rule) const {
    return m_profile.GetStoredValue(rule.section, rule.key);
}

double COptionReader::Number(const OptionRule& rule) {
    // A key that is not stored falls through to the default silently; only a stored text that
    // fails its row is noted for TellIgnored.
    if (std::optional<std::string> stored = Stored(rule)) {
        if (std::optional<double> value = AcceptOptionText(rule, *stored)) return *value;
        // The row is kept by address, so a rule passed in must still exist when TellIgnored runs.
        m_ignored.push_back({&rule, *stored});
    }
    return OptionValueOrDefault(rule, rule.defaultText);
}

std::string COptionReader::Text(std::string_view section, std::string_view key) {
    const OptionRule& rule = OptionRuleOf(section, key);
    std::optional<std::string> stored = Stored(rule);
    if (stored && AcceptOptionText(rule, *stored)) return *stored;
    // A key read through both Text and Number is noted twice; FirstTelling lets only one of the
    // two into the message.
    if (stored) m_ignored.push_back({&rule, *stored});
    return rule.defaultText;
}

void COptionReader::TellIgnored(const std::string& caption) const {
    std::string lines;
    for (const Ignored& ignored : m_ignored) {
        const OptionRule& r = *ignored.rule;
        // The profile path and the stored text are part of what is remembered, so a different bad
        // value under the same key is told again. The list itself is not emptied: a second call
        // finds everything told and shows nothing.
        if (!FirstTelling(m_profile.Path() + "\n" + r.section + "\n" + r.key + "\n" +
                          ignored.stored))
            continue;
        lines += FormatText("[%s] %s=%s，改用默认值 %s\n", r.section, r.key,
                            MessageExcerpt(ignored.stored).c_str(), r.defaultText);
    }
    if (lines.empty()) return;
    ShowMessage("设置文件 " + m_profile.Path() + " 中以下设置值不可用，已忽略:\n" + lines, caption,
                MsgIcon::Warning);
}

}  // namespace vemo

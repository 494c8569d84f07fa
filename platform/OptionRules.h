// The numeric options of both programs' profiles, one row per key: the range
// a surveyor can mean for each quantity. The profile readers take a stored
// value only when it passes its row (otherwise its default, and the user is
// told once which key was ignored); the options sheet refuses a typed value
// by the same row.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

class CIniProfile;

struct OptionRule {
    const char* section;
    const char* key;
    const char* defaultText;  // what a missing or refused value reads as
    double lo, hi;            // inclusive; in the unit the profile stores
    bool whole;               // an integer key
    // When not empty, the only values the key may hold (an enumeration that
    // is no interval, such as line speeds).
    std::span<const long> allowed = {};
    // A packed D.MMSS angle: its minutes and seconds must be below 60 too.
    bool packedDms = false;
};

// The row of a key; nullptr when the key has none (a text key).
const OptionRule* FindOptionRule(std::string_view section, std::string_view key);
// The row of a key the program reads; a missing row is a programming error.
const OptionRule& OptionRuleOf(std::string_view section, std::string_view key);

// The value of text when the row accepts it: one plain decimal number that a
// double holds (ParseDecimalNumber; a whole one for whole keys) within the
// range or among the allowed values (and a packed D.MMSS angle for such a
// key).
std::optional<double> AcceptOptionText(const OptionRule& rule, std::string_view text);

// The value of text by the row, or the row's default when it is refused.
double OptionValueOrDefault(const OptionRule& rule, std::string_view text);

// Why a typed value is refused, in the options sheet's words; nullopt when
// the row accepts it.
std::optional<std::string> OptionRefusal(const OptionRule& rule, std::string_view text);

// One profile load: reads keys by their rows and remembers the stored values
// it had to ignore, to tell the user about them all at once.
class COptionReader {
public:
    explicit COptionReader(const CIniProfile& profile) : m_profile(profile) {}
    // The stored value of the row's key when acceptable, else its default.
    double Number(const OptionRule& rule);
    double Number(std::string_view section, std::string_view key) {
        return Number(OptionRuleOf(section, key));
    }
    int Whole(std::string_view section, std::string_view key) {
        return static_cast<int>(Number(section, key));
    }
    // The stored text of the row's key when acceptable (as stored), else the
    // default text.
    std::string Text(std::string_view section, std::string_view key);
    // Tells the user, in one message with the caption, which keys were
    // ignored (each stored value only once in a run of the program, however
    // often the profile is read). A value is quoted by its first few dozen
    // characters, its control bytes escaped (MessageExcerpt).
    void TellIgnored(const std::string& caption) const;

private:
    struct Ignored {
        const OptionRule* rule;
        std::string stored;
    };
    std::optional<std::string> Stored(const OptionRule& rule) const;
    const CIniProfile& m_profile;
    std::vector<Ignored> m_ignored;
};

}  // namespace vemo

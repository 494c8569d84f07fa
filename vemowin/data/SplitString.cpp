/*
 * Cuts text at a separator in a single pass. Both overloads share one template, so string fields
 * and view fields are always cut alike, and CountWords counts by running the same split.
 */
#include "vemowin/data/SplitString.h"

namespace {

// The white space that trimming removes.
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

template <class Field>
int SplitInto(std::string_view text, std::vector<Field>& fields, char sep) {
    fields.clear();
    // Trimmed once before cutting, so with sep ' ' the text "a b " gives two fields and no empty
    // third.
    std::string_view rest = TrimRight(text);
    for (;;) {
        // This swallows the rest of a run of blanks; with sep ',' the text "a,,b" still gives an
        // empty middle field.
        rest = TrimLeft(rest);
        // Looked for byte by byte: fields are short, a call per field costs more.
        size_t at = 0;
        while (at < rest.size() && rest[at] != sep) ++at;
        if (at == rest.size()) break;
        fields.emplace_back(TrimRight(rest.substr(0, at)));
        rest.remove_prefix(at + 1);
    }
    fields.emplace_back(rest);
    return static_cast<int>(fields.size());
}

}  // namespace

int SplitString(std::string_view text, std::vector<std::string>& fields, char sep) {
    return SplitInto(text, fields, sep);
}

int SplitString(std::string_view text, std::vector<std::string_view>& fields, char sep) {
    return SplitInto(text, fields, sep);
}

int CountWords(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // The split returns at least one field even for blank text, so zero has to be decided here.
    if (text.find_first_not_of(" \r\n") == std::string_view::npos) return 0;
    std::vector<std::string_view> fields;
    return SplitString(text, fields, ' ');
}

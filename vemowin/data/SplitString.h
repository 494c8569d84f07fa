// Taking a text line apart: the readers classify their lines by these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Empties fields and fills it with the fields of text cut at sep, each trimmed
// of white space; returns their number (at least 1). With sep ' ' a run of
// blanks separates two fields like one blank; with another separator two in a
// row give an empty field. A tab is white space for trimming but never a
// separator unless it is sep.
int SplitString(std::string_view text, std::vector<std::string>& fields, char sep);
// The same with the fields as views into text.
int SplitString(std::string_view text, std::vector<std::string_view>& fields, char sep);

// Number of words of a data line by the rule SplitString(text, fields, ' ')
// splits it, so a reader that counts a line's words in one pass and takes them
// apart in another always finds the words it counted: 0 for an empty line or
// one of blanks, CR and LF only, otherwise the number of fields. The text ends
// at its first NUL, as a C string would.
int CountWords(std::string_view text);

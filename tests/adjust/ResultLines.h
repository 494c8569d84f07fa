// The lines of a result file brought to one order, so that the results of
// one network read from files that list it in different orders compare
// equal line for line.
#pragma once

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace resultlines {

// A leading row number dropped, then sorted. With from, only the lines from
// the first that holds it (what comes before may depend on the order in
// which values were propagated, as approximate values do).
inline std::vector<std::string> Normalised(const std::string& text, const std::string& from = "") {
    std::vector<std::string> lines;
    std::istringstream in(text.substr(from.empty() ? 0 : std::min(text.find(from), text.size())));
    for (std::string line; std::getline(in, line);) {
        const size_t p = line.find_first_not_of(' ');
        const size_t q = p == std::string::npos ? p : line.find_first_not_of("0123456789", p);
        if (q != std::string::npos && q > p && line[q] == ' ') line = line.substr(q);
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of a that b lacks ("- ") and of b that a lacks ("+ "), both
// sorted as Normalised leaves them; empty when they are equal.
inline std::string Differences(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
    std::vector<std::string> missing, added;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::string text;
    for (const std::string& line : missing) text += "- " + line + "\n";
    for (const std::string& line : added) text += "+ " + line + "\n";
    return text;
}

}  // namespace resultlines

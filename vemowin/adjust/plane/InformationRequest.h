// The user's request file "<net>.IFI": sections opened by the keywords
// r_precision (pairs of points), qxx_matrix (a list of points) and l_constant
// (no data), answered in "<net>.IFO" after a plane adjustment.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CInformationSection {
    enum Kind { kRelativePrecision, kCofactors, kConstantTerms };
    Kind kind = kConstantTerms;
    // r_precision: FROM and TO as written.
    std::vector<std::pair<std::string, std::string>> pairs;
    // qxx_matrix: the listed names as written, in order.
    std::vector<std::string> names;
};

// The sections of the request, in file order. Keywords are recognised without
// regard to case; a keyword line ends any section; lines outside a section
// are ignored.
std::vector<CInformationSection> ParseInformationRequest(const std::vector<std::string>& lines);

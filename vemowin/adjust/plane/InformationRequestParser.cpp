// Reading the request file: blank lines are skipped, lines are trimmed, and
// each keyword line opens a section that its following lines fill.
#include <optional>

#include "platform/TextFormat.h"
#include "vemowin/adjust/plane/InformationRequest.h"
#include "vemowin/data/SplitString.h"

namespace {

std::optional<CInformationSection::Kind> Keyword(const std::string& trimmed) {
    const std::string upper = vemo::ToUpperAscii(trimmed);
    if (upper == "R_PRECISION") return CInformationSection::kRelativePrecision;
    if (upper == "QXX_MATRIX") return CInformationSection::kCofactors;
    if (upper == "L_CONSTANT") return CInformationSection::kConstantTerms;
    return std::nullopt;
}

// Adds a data line to the open section; false when the line ends the section
// (a pair section ends at a line with a single field).
bool AddData(CInformationSection& section, const std::string& line) {
    std::vector<std::string> fields;
    switch (section.kind) {
        case CInformationSection::kRelativePrecision:
            if (SplitString(vemo::CommasToBlanks(line), fields, ' ') < 2) return false;
            section.pairs.emplace_back(fields[0], fields[1]);
            return true;
        case CInformationSection::kCofactors:
            SplitString(line, fields, ' ');
            for (auto& f : fields)
                if (!f.empty()) section.names.push_back(f);
            return true;
        case CInformationSection::kConstantTerms:
            return false;
    }
    return false;
}

}  // namespace

std::vector<CInformationSection> ParseInformationRequest(const std::vector<std::string>& lines) {
    std::vector<CInformationSection> sections;
    bool open = false;
    for (const std::string& raw : lines) {
        const std::string line = vemo::Trim(raw);
        if (line.empty()) continue;
        if (auto kind = Keyword(line)) {
            sections.push_back({});
            sections.back().kind = *kind;
            open = *kind != CInformationSection::kConstantTerms;
            continue;
        }
        if (open) open = AddData(sections.back(), line);
    }
    return sections;
}

// The text report of a levelling adjustment: from the English layout of a
// result file (.OU1) it writes "<dir><title>.rt1" with a cover page (values
// from the user's .cv1), the height differences with their corrections and
// precision, and the adjusted heights (display names from the user's .nm1).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace vemo::comm {

inline constexpr const char* kLevelReportCaption = "高程平差结果报表";

class CLevelResultReport {
public:
    std::string m_strDir;   // folder of the .OU1, ending in '/'
    std::string m_strName;  // its title

    // Writes the report; its path, or nullopt after a message (or when the
    // user chose not to go on without a cover).
    std::optional<std::string> CreateReport(const std::string& path);

private:
    void WriteCover(const std::vector<std::string>* cover);
    void WriteHeightDiffTableHeader();
    void WriteHeightDiffTable();
    void WriteHeightTableHeader();
    void WriteHeightTable();
    std::string DisplayName(const std::string& id) const;

    CTextWriter m_out;
    CTextReader m_in;
    std::vector<std::string> m_names;  // lines of the .nm1; empty without one
};

}  // namespace vemo::comm

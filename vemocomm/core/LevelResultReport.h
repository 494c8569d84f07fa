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
    // The cover and the tables return false at the first line that holds a
    // value which is no finite number (m_badLine).
    bool WriteCover(const std::vector<std::string>* cover);
    void WriteHeightDiffTableHeader();
    bool WriteHeightDiffTable();
    void WriteHeightTableHeader();
    bool WriteHeightTable();
    std::string DisplayName(const std::string& id) const;

    CTextWriter m_out;
    CTextReader m_in;
    std::vector<std::string> m_names;  // lines of the .nm1; empty without one
    int m_badLine = 0;                 // line of the .OU1 (1-based) with a value that is no number
};

}  // namespace vemo::comm

// The text report of a plane adjustment: from a result file (.OU2) it writes
// "<dir><base>.rt2" with a cover page (values from the user's .cv2), the
// network summary and four boxed tables (coordinates, sides and azimuths,
// directions, distances), 24 rows a page; display names come from the
// user's .nm2. Chinese and English section keys are both read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace vemo::comm {

inline constexpr const char* kPlaneReportCaption = "平差结果报表";

class CPlaneResultReport {
public:
    // Writes the report and announces it; its path, or nullopt after a
    // message (or when the user chose not to go on without a cover).
    std::optional<std::string> CreateReport(const std::string& ou2Path);

private:
    void WriteCover();
    // The writers of the summary and the tables return false at the first
    // line that holds a value which is no finite number (m_badLine).
    bool WriteSummary();
    bool WriteTables();
    void WriteCoordinateTableHeader();
    void WriteSideAzimuthTableHeader();
    void WriteDirectionTableHeader();
    void WriteDistanceTableHeader();
    bool WriteCoordinateTable();
    bool WriteSideAzimuthTable();
    bool WriteDirectionTable();
    bool WriteDistanceTable();
    // Rows of the section the input stands on until the stop marker.
    template <typename FormatRow>
    bool WriteTable(const char* stop, const char* separator, const char* bottom,
                    void (CPlaneResultReport::*head)(), FormatRow formatRow);
    // Cover line i (0-based) with its line end; empty without one.
    std::string Cover(size_t i) const;
    // The name the .nm2 gives a label; the label itself without one.
    std::string NameOf(const std::string& label) const;

    CTextWriter m_out;
    CTextReader m_in;
    std::vector<std::string> m_cover;
    std::vector<std::string> m_names;
    int m_badLine = 0;  // line of the .ou2 (1-based) with a value that is no number
};

}  // namespace vemo::comm

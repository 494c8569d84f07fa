// The plane field-book record book (.PG0) as a word-processor document: a
// cover from the .pfm, then per station one table for each observation set
// (directions, distances, zenith distances) under the station header, and a
// table of the station's adjusted values; saved as "<title>_ta1.doc" next to
// the .PG0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vemowin/fieldbook/PlaneFieldBook.h"
#include "vemowin/report/WordReport.h"

namespace vemo {

class CWordPlaneFieldBookReport : public CWordReport {
public:
    using CWordReport::CWordReport;

    // Builds the document from the .PG0, saves it and hands it to the user;
    // the saved path, or nullopt after a message (or the No of the
    // extension question).
    std::optional<std::string> CreateReport(const std::string& pg0Path);

private:
    void WriteCover(const std::string& pg0Path);
    void WriteTitle(const std::string& text);
    void WriteStationHeader(const PlaneSet& set, const char* title);
    void WriteDirectionTable(const PlaneSet& set);
    void WriteDistanceTable(const PlaneSet& set);
    void WriteZenithTable(const PlaneSet& set);
    void WriteStationResults(const PlaneStation& station);
    // Converts the working range (head lines and rows) into a table of
    // columns with its listed rows merged into one cell each; the heading
    // merges are the caller's. Guarded: a failure leaves the text.
    void ConvertRows(int rows, int columns, const std::vector<int>& mergedRows,
                     const std::function<void(CWordTable&)>& headings);
    void TableProgress(int line);

    PlaneFieldBook m_book;
    bool m_headerWritten = false;
};

}  // namespace vemo

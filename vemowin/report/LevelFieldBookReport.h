// The levelling field-book record book (.SZ0) as a word-processor document:
// a two-page cover from the .sfm, and for every run a header with its
// points, date, times and weather texts followed by tables of four rows per
// station, a table to a page; saved as "<title>.ta2.doc" next to the .SZ0.
#pragma once

#include <optional>
#include <string>

#include "vemowin/fieldbook/LevelFieldBook.h"
#include "vemowin/report/WordReport.h"

namespace vemo {

class CWordLevelFieldBookReport : public CWordReport {
public:
    using CWordReport::CWordReport;

    // Builds the document from the .SZ0, saves it and hands it to the user;
    // the saved path, or nullopt after a message (or the No of the
    // extension question).
    std::optional<std::string> CreateReport(const std::string& sz0Path);

private:
    void WriteCover();
    void WriteCoverTitlePage();
    void WriteCoverInstrumentPage();
    void WriteRunHeader(const LevelRun& run);
    void WriteStationRows(const LevelRun& run, const LevelStation& station);
    // The rows collected since the last table (and the run's column heads
    // when they are among them) become one table.
    void ConvertStationRows(int line);
    void Plain(const std::string& text);
    void Underlined(const std::string& text);

    LevelFieldBook m_book;
    int m_tableRows = 0;  // text rows waiting for the next table
    int m_headRows = 0;   // of which column heads (4 in a run's first table)
};

}  // namespace vemo

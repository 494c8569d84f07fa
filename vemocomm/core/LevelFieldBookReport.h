// The text levelling record book of a levelling field book (.SZ0): written
// as "<dir><title>.ta1" beside it, with the two cover pages from the .sfm,
// per run a header with its points, date, times and code texts and the
// column heads, and four boxed rows per station, paged every few stations.
// The field-book library reads and reduces the file (link-program variant);
// this writer only prints what it computed.
#pragma once

#include <optional>
#include <string>

#include "platform/TextFile.h"
#include "vemowin/fieldbook/LevelFieldBook.h"

namespace vemo::comm {

class CLevelFieldBookReport {
public:
    // Writes the book; its path, or nullopt after a message (or when the
    // user chose not to go on with another extension).
    std::optional<std::string> CreateReport(const std::string& sz0Path);

private:
    void WriteCover();
    void WriteRunHeader(const LevelRun& run);
    void WriteStationRows(const LevelRun& run, const LevelStation& station);
    void WriteSectionEnd(const LevelRun& run, const LevelStation& station);

    LevelFieldBook m_book;
    CTextWriter m_out;
};

}  // namespace vemo::comm

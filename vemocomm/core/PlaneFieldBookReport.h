// The text record books of a plane field book (.PG0), boxed for a line
// printer: "<dir><title>.ta2" with the cover, per station its direction,
// distance and zenith-distance tables and the table of its adjusted values;
// and the station table "<dir><title>.tab" with the cover and the adjusted
// values alone. The field-book library reads and reduces the file; these
// writers only print what it computed.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "vemowin/fieldbook/PlaneFieldBook.h"

namespace vemo::comm {

class CPlaneFieldBookReport {
public:
    // Writes "<dir><title>.ta2" beside the .PG0; its path, or nullopt after a
    // message (or when the user chose not to go on with another extension).
    std::optional<std::string> CreateReport(const std::string& pg0Path);
    // Writes "<dir><title>.tab" beside the .PG0, the same way.
    std::optional<std::string> CreateStationTable(const std::string& pg0Path);

private:
    std::optional<std::string> Create(const std::string& pg0Path, const char* extension,
                                      bool withObservations);
    void WriteCover();
    void WriteStationHeader(const PlaneSet& set, const char* title);
    void WriteDirectionTable(const PlaneSet& set);
    void WriteDistanceTable(const PlaneSet& set);
    void WriteZenithTable(const PlaneSet& set);
    void WriteStationResultHeader(const PlaneStation& station);
    void WriteStationResults(const PlaneStation& station);
    // Lines of a box, each after the margin.
    void WriteBox(std::initializer_list<const char*> lines);
    // The two lines that open a round: the title with the round's number
    // (counted from 1) and the line above its rows.
    void WriteRoundHead(const char* title, size_t round, const char* open);
    // Rows of a box with the separator between each two.
    void WriteRows(const std::vector<std::string>& rows, const char* separator);
    // Adds a round's lines to a table's count; past the limit the page is
    // full: two blank lines end it and the count starts again. True then.
    bool CountLines(int& lines, int added, int limit);

    PlaneFieldBook m_book;
    CTextWriter m_out;
};

}  // namespace vemo::comm

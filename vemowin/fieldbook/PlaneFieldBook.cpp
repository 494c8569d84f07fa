/*
 * Turns the lines of a plane field-book file into stations holding observation sets and results,
 * and separately reads the cover file that goes with it. ReadPlaneFieldBook loads the lines, takes
 * the constants from the second one and passes the rest to PlaneWalk, whose cursor m_next only
 * moves forward. ReadSet gathers one set up to its result block and stores it only if it has
 * enough observations, since the reductions index them by round and target.
 */
#include "vemowin/fieldbook/PlaneFieldBook.h"

#include <cstdlib>

#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemowin/fieldbook/PlaneReduction.h"

namespace vemo {

double PlaneRecord::Value(int i) const {
    return LeadingNumber(fields[i]);
}

// Text with no leading digits gives 0, so a set header without a usable field 2 gets kind 0 and
// ReadSet drops it.
long PlaneRecord::WholeValue(int i) const {
    return std::strtol(fields[i].c_str(), nullptr, 10);
}

// Missing fields stay empty, and a line without a comma becomes all code. "A,P1,12.5,3.25, 7.0 x"
// gives code "A" and fields "P1", "12.5", "3.25" and "7.0".
PlaneRecord ParsePlaneRecord(const std::string& line, int lineNumber) {
    PlaneRecord record;
    record.line = lineNumber;
    size_t comma = line.find(',');
    record.code = line.substr(0, comma);
    for (int i = 0; i < 3 && comma != std::string::npos; ++i) {
        size_t next = line.find(',', comma + 1);
        record.fields[i] = line.substr(
            comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
        comma = next;
    }
    // A comma is left over only when field 2 was itself ended by one; otherwise there is no field
    // 3 to read.
    if (comma != std::string::npos) {
        size_t start = line.find_first_not_of(' ', comma + 1);
        if (start != std::string::npos)
            record.fields[3] = line.substr(start, line.find(' ', start) - start);
    }
    return record;
}

bool ConfirmPlaneFieldBookPath(const std::string& path, const FieldBookMessages& messages) {
    return ConfirmFieldBookPath(path, "PG0", "平面高程网", messages);
}

namespace {

// The instrument constants of the second line: its commas read as blanks,
// then a character, a word and three numbers.
void ReadConstants(const std::string& line, PlaneFieldBook& book) {
    CLineScanner scanner(CommasToBlanks(line));
    char code = 0;
    std::string word;
    double v1 = 0, v2 = 0, v3 = 0;
    // Both constants are stored or neither: one item that fails to parse leaves them at 0. v1 is
    // read only to reach the two numbers behind it.
    if (scanner.Char(code) && scanner.Word(word) && scanner.Double(v1) && scanner.Double(v2) &&
        scanner.Double(v3)) {
        book.additionConstant = v2;
        book.multiplicationConstant = v3;
    }
}

// Walks the records of the file into sets and stations.
class PlaneWalk {
public:
    PlaneWalk(const std::vector<std::string>& lines, PlaneFieldBook& book,
              const FieldBookMessages& messages)
        : m_lines(lines), m_book(book), m_messages(messages) {}

    void Run() {
        m_next = 2;  // the title and constants lines
        while (auto header = NextSetHeader()) ReadSet(*header);
    }

private:
    PlaneRecord Record(size_t i) const { return ParsePlaneRecord(m_lines[i], int(i) + 1); }

    // Consumes and ignores lines without a '!' code, such as any that follow a finished result
    // block.
    std::optional<PlaneRecord> NextSetHeader() {
        while (m_next < m_lines.size()) {
            PlaneRecord record = Record(m_next++);
            if (record.IsSetHeader()) return record;
        }
        return std::nullopt;
    }

    // The line after the header is taken as the data record whatever its code. A set may end
    // without a result block, at the next header or the end of the file, and is still kept if its
    // observations suffice.
    void ReadSet(const PlaneRecord& header) {
        PlaneSet set;
        set.header = header;
        if (m_next >= m_lines.size()) return Truncated(header);
        set.data = Record(m_next++);
        while (m_next < m_lines.size()) {
            PlaneRecord record = Record(m_next);
            // The next header stays unread so that NextSetHeader finds it.
            if (record.IsSetHeader()) break;
            ++m_next;
            if (record.IsResultHeader()) {
                set.hasResultBlock = true;
                if (!ReadResults(record, set)) return Truncated(header);
                break;
            }
            set.observations.push_back(std::move(record));
        }
        // m_next is the 0-based index of the next unread line, which equals the 1-based number of
        // the last line read.
        set.endLine = int(m_next);
        // The station is entered before the kind and count checks below, so a station can exist
        // without sets.
        PlaneStation& station = StationOf(header);
        int kind = set.Kind();
        if (kind < kPlaneDirections || kind > kPlaneZeniths) return;
        if (set.observations.size() < NeededObservations(set)) return Truncated(header);
        // Results must be gathered before the set is moved into the station, which empties its
        // vectors.
        AddResults(set, station.results);
        station.sets.push_back(std::move(set));
    }

    // The result lines that follow the block header; false when the file
    // ends (or the next set begins) before all of them.
    bool ReadResults(const PlaneRecord& blockHeader, PlaneSet& set) {
        // The last two digits hold the number of result lines: 10203 gives 203, then 3.
        long count = blockHeader.WholeValue(2) % 10000 % 100;
        for (long i = 0; i < count; ++i) {
            if (m_next >= m_lines.size()) return false;
            PlaneRecord record = Record(m_next);
            if (record.IsSetHeader()) return false;
            ++m_next;
            set.results.push_back(std::move(record));
        }
        return true;
    }

    // A set with another station name (upper-cased) begins a station.
    PlaneStation& StationOf(const PlaneRecord& header) {
        // Only the latest station is compared, so returning to an earlier station name starts a
        // new entry.
        if (m_book.stations.empty() ||
            ToUpperAscii(m_book.stations.back().name) != ToUpperAscii(header.Name())) {
            m_book.stations.emplace_back();
            m_book.stations.back().name = header.Name();
        }
        return m_book.stations.back();
    }

    // The test for dropping the first direction is made once, before the loop adds entries, so
    // this set's own results cannot trigger it.
    static void AddResults(const PlaneSet& set, PlaneStationResults& results) {
        // A later direction set repeats the reference direction first.
        bool dropFirst = set.Kind() == kPlaneDirections && results.directions.size() >= 2;
        for (size_t i = 0; i < set.results.size(); ++i) {
            const PlaneRecord& r = set.results[i];
            switch (set.Kind()) {
                case kPlaneDirections:
                    if (i == 0 && dropFirst) break;
                    results.directions.push_back({r.Name(), r.Value(1)});
                    break;
                case kPlaneDistances:
                    if (r.Value(2) == -1.0) break;  // no distance to this target
                    results.distances.push_back({r.Name(), r.Value(1), r.Value(2)});
                    break;
                default:
                    results.zeniths.push_back({r.Name(), r.Value(1), r.Value(3)});
            }
        }
    }

    void Truncated(const PlaneRecord& header) {
        m_messages.Show(
            FieldBookLineText(m_book.path, header.line, "开始的观测组记录不全,该组未列入手簿!"));
    }

    const std::vector<std::string>& m_lines;
    PlaneFieldBook& m_book;
    const FieldBookMessages& m_messages;
    size_t m_next = 0;
};

}  // namespace

std::optional<PlaneFieldBook> ReadPlaneFieldBook(const std::string& path,
                                                 const FieldBookMessages& messages) {
    std::vector<std::string> lines;
    if (!ReadFieldBookLines(path, lines, messages)) return std::nullopt;
    // The constants are read from lines[1], so two lines are the minimum.
    if (lines.size() < 2) return std::nullopt;
    PlaneFieldBook book;
    book.path = path;
    book.lineCount = int(lines.size());
    ReadConstants(lines[1], book);
    PlaneWalk(lines, book, messages).Run();
    if (book.stations.empty()) {
        messages.Show(FormatText("文件%s中没有观测组记录,不能生成手簿!", path.c_str()));
        return std::nullopt;
    }
    // The cover member still has its defaults here; ReadPlaneCover supplies it separately.
    return book;
}

PlaneCover ReadPlaneCover(const std::string& pg0Path, const FieldBookMessages& messages) {
    PlaneCover cover;
    std::string path = FindFileAnyCase(DirectoryOf(pg0Path) + TitleOf(pg0Path) + ".pfm");
    std::vector<std::string> lines;
    if (!ReadFieldBookCover(path, lines, messages)) return cover;
    cover.present = true;
    // Counts lines from 1 and gives an empty string past the end, so a short file leaves the later
    // cover lines empty.
    auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
    for (size_t i = 0; i < cover.lines.size(); ++i) cover.lines[i] = line(i + 1);
    for (size_t i = 0; i < 4; ++i) {
        if (i + 12 <= lines.size()) cover.observers[i] = Trim(line(i + 12));
        if (i + 17 <= lines.size()) cover.recorders[i] = Trim(line(i + 17));
    }
    return cover;
}

}  // namespace vemo

// Pieces the text result reports share: taking a result line apart at blanks,
// finding a section of a result file, reading a user's cover file, and a
// boxed table that starts a new page after 24 rows.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace vemo::comm {

// True when the line holds the key anywhere.
inline bool Contains(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
}

// Fields cut at blanks, a run of blanks separating like one; a tab is text.
std::vector<std::string> BlankFields(std::string_view line);
// Field i (0-based) of fields, empty when the line has fewer.
std::string FieldOr(const std::vector<std::string>& fields, size_t i);
// The number of field i (0-based) by the one rule of every reader: the whole
// field one finite number. A missing field reads as 0, as the report tables
// always took it; false, leaving value alone, when the field holds anything
// else ("inf", "nan", 3e500, "12abc").
bool FieldNumber(const std::vector<std::string>& fields, size_t i, double& value);

// The numbers of one table row, read as the row is formatted: each call
// gives the number of a field (0 for one that is no number, or whose
// magnitude exceeds limit) and Ok() says whether every field read was good.
class CFieldNumbers {
public:
    explicit CFieldNumbers(const std::vector<std::string>& fields) : m_fields(fields) {}
    double operator()(size_t i, double limit = std::numeric_limits<double>::max());
    bool Ok() const { return m_ok; }

private:
    const std::vector<std::string>& m_fields;
    bool m_ok = true;
};

// Reads from the start of the file until a line that contains one of the
// keys (or the end), then three more lines: the file stands on the first
// data line of that section.
void SeekSection(CTextReader& file, const std::vector<const char*>& keys);

// The lines of a user's cover file, each with its line end as it stood
// ("\n"; the last line may have none). False when the file cannot be read;
// badLine is then the line the reader refused (CTextReader::BadLine), or 0.
bool ReadCoverLines(const std::string& path, std::vector<std::string>& lines, int& badLine);

// Rows of a boxed table, 24 a page: each row but the first of a page is
// preceded by the separator, or after 24 rows by the bottom border and a new
// page head; every line of the box is indented.
class CTablePager {
public:
    CTablePager(CTextWriter& out, int indent, const char* separator, const char* bottom,
                std::function<void()> writeHead);
    void Row(const std::string& text);
    // Writes the bottom border under the last page.
    void End();

private:
    CTextWriter& m_out;
    std::string m_indent;
    const char* m_separator;
    const char* m_bottom;
    std::function<void()> m_writeHead;
    int m_rows = 0;
};

}  // namespace vemo::comm

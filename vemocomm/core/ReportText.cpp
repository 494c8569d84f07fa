/*
 * Cuts result lines into fields and numbers, positions a reader on a section, splits a cover file
 * into lines and pages boxed tables. A bad number does not stop a row: it is replaced by 0 and
 * remembered, so the caller formats the row first and asks Ok() afterwards.
 */
#include "vemocomm/core/ReportText.h"

#include <algorithm>

#include "platform/FiniteNumber.h"

namespace vemo::comm {
namespace {
constexpr int kRowsPerPage = 24;
}  // namespace

std::vector<std::string> BlankFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        // Blanks at the end of the line leave start at line.size() and add no field: "A  12.5 "
        // gives "A" and "12.5".
        if (i > start) fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

std::string FieldOr(const std::vector<std::string>& fields, size_t i) {
    return i < fields.size() ? fields[i] : std::string();
}

bool FieldNumber(const std::vector<std::string>& fields, size_t i, double& value) {
    if (i >= fields.size() || fields[i].empty()) {
        value = 0.0;
        return true;
    }
    return ParseFiniteNumber(fields[i], value);
}

double CFieldNumbers::operator()(size_t i, double limit) {
    double value = 0.0;
    if (FieldNumber(m_fields, i, value) && FiniteWithin(value, -limit, limit)) return value;
    // Stays false for the life of the object; a later good field does not reset it.
    m_ok = false;
    return 0.0;
}

void SeekSection(CTextReader& file, const std::vector<const char*>& keys) {
    // Starting over lets sections be sought in any order.
    file.Seek(0);
    std::string line;
    bool found = false;
    while (!found && file.ReadLine(line))
        for (const char* key : keys) found = found || line.find(key) != std::string::npos;
    for (int i = 0; i < 3; ++i) file.ReadLine(line);
}

bool ReadCoverLines(const std::string& path, std::vector<std::string>& lines, int& badLine) {
    TextFileText file;
    lines.clear();
    const bool read = ReadTextFile(path, file, kMaxDataLineBytes);
    badLine = file.badLine;
    if (!read) return false;
    // Each line with its '\n'; the last keeps none when the file has none there.
    const std::string_view text = file.text;
    for (size_t start = 0; start < text.size();) {
        // Without a further '\n' find gives npos and min picks the last character: "ab\ncd" yields
        // "ab\n", then "cd". Empty text never gets here, so size() - 1 cannot wrap.
        const size_t end = std::min(text.find('\n', start), text.size() - 1);
        lines.emplace_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return true;
}

// Does not write a head: the caller writes that of the first page. The writer and both border
// strings are kept by reference or pointer and must outlive the pager.
CTablePager::CTablePager(CTextWriter& out, int indent, const char* separator, const char* bottom,
                         std::function<void()> writeHead)
    : m_out(out),
      m_indent(static_cast<size_t>(indent), ' '),
      m_separator(separator),
      m_bottom(bottom),
      m_writeHead(std::move(writeHead)) {}

void CTablePager::Row(const std::string& text) {
    if (m_rows > 0) {
        m_out.Write(m_indent);
        // Row 25 finds m_rows at 24: border, new head, count back to 0, then the row as the first
        // of its page, without a separator.
        if (m_rows == kRowsPerPage) {
            m_out.Write(m_bottom);
            m_writeHead();
            m_rows = 0;
        } else {
            m_out.Write(m_separator);
        }
    }
    m_out.Write(m_indent + text);
    ++m_rows;
}

void CTablePager::End() {
    m_out.Write(m_indent + m_bottom);
}

}  // namespace vemo::comm

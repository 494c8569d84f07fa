// The steps every word-processor report shares: the new document with its
// page set-up, appending at the end, titles, delimited rows turned into a
// table, heading merges, saving next to the input, and the end that hands
// the saved document to the user. A report derives from it and writes its
// own sections in between.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vemowin/report/ReportProgress.h"
#include "vemowin/report/WordDocument.h"

namespace vemo {

// The lines of a result file with a read position, read the way the reports
// walk through it: search for a section title, then take the lines after it.
class CResultLines {
public:
    explicit CResultLines(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    void Rewind() { m_next = 0; }
    // Reads lines until one contains fragment; false at the end of the file.
    bool Find(std::string_view fragment);
    // The next line; false (and line empty) at the end of the file.
    bool Read(std::string& line);
    // Skips n lines.
    void Skip(int n);
    // Up to limit lines of a table section, stopping before the dashed line
    // that closes it or at the end of the file.
    std::vector<std::string> TableRows(size_t limit);
    bool AtEnd() const { return m_next >= m_lines.size(); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

class CWordReport {
public:
    explicit CWordReport(IReportProgress& progress) : m_progress(progress) {}
    virtual ~CWordReport() = default;

    // Forwards to the progress window; -1 closes it, an empty text keeps the
    // last step text.
    void ShowProgress(int nPercent, const std::string& text = "") {
        m_progress.ShowProgress(nPercent, text);
    }
    // The document as built so far.
    const CWordDocument& Document() const { return m_doc; }

protected:
    // The lines of the result file at path. A file that cannot be read, or
    // that lacks the section the report needs (foreign says what it is
    // then), closes the progress window and shows a message: nullopt.
    std::optional<CResultLines> OpenResultFile(const std::string& path, std::string_view section,
                                               const std::string& foreign);
    // A new document on A4 with left and right margins of 60 points, the
    // working range on its content, collapsed to the start.
    void StartDocument();
    // The working range becomes the insertion point at the end of the
    // document.
    void MoveToEnd();
    // Appends text to the working range, which widens over it.
    void Append(std::string_view text) { m_range.InsertAfter(text); }
    // Centres the working range's paragraphs, underlines it and sets its size
    // (points).
    void FormatTitle(float size);
    // Appends rows (cells joined by separator, each row ended by "\n") at
    // the end of the document and converts them into a table with columns
    // columns; its paragraphs are centred.
    CWordTable AppendTable(const std::vector<std::string>& rows, long columns,
                           std::string_view separator = "|");
    // Merges cell (row1, col1) with (row2, col2) and writes text into it;
    // a heading over two rows is centred vertically.
    static void MergeHeading(const CWordTable& table, long row1, long col1, long row2, long col2,
                             const std::string& text);

    // Runs the steps that build and save the document. A
    // failure of a document operation shows "General Exception caught.";
    // false then, and nothing is saved.
    bool Guarded(const std::function<void()>& build);
    // Saves the document as the input's folder and title followed by suffix;
    // the path, or nullopt after a message naming the file (also when the
    // document holds a number that is not finite).
    std::optional<std::string> Save(const std::string& inputPath, const char* suffix);
    // Hands the saved document to the user: the desktop's program for it, else
    // a word processor found on $PATH, else a message naming the file.
    static void HandOver(const std::string& path);
    // A new document (StartDocument, collapsed to its end) that build fills,
    // saved with progress 90 "正在保存文件......" and handed over after 100;
    // the path, or nullopt after a message. The progress window is closed
    // either way.
    std::optional<std::string> BuildAndHandOver(const std::string& inputPath, const char* suffix,
                                                const std::function<void()>& build);

    CWordDocument m_doc;
    CWordRange m_range;  // the working range

private:
    IReportProgress& m_progress;
};

// Cells joined by separator and ended by "\n": one row of a table to convert.
std::string JoinCells(const std::vector<std::string>& cells, std::string_view separator = "|");

// The path a report is saved under: the input's folder and file title, then
// suffix ("_rt2.doc").
std::string ReportPathFor(const std::string& inputPath, const char* suffix);

// The first count blank-separated words of line; missing ones are empty.
std::vector<std::string> Words(std::string_view line, size_t count);

}  // namespace vemo

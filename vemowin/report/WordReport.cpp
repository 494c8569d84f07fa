/*
 * Provides the steps for building a report: reading result lines, filling a document, saving it
 * and handing the file over. BuildAndHandOver drives them: it prepares the page, runs the caller's
 * build function and saves inside Guarded, and hands the file over only if both succeeded. The
 * building steps share m_range, which marks the insertion point or the text just added, so their
 * order matters. CResultLines moves only forward, so sections must be looked for in file order.
 */
#include "vemowin/report/WordReport.h"

#include <new>

#include "platform/DocumentHandOver.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/SplitString.h"

namespace vemo {

std::optional<CResultLines> CWordReport::OpenResultFile(const std::string& path,
                                                        std::string_view section,
                                                        const std::string& foreign) {
    std::vector<std::string> lines;
    int badLine = 0;
    if (!ReadTextLines(path, lines, kMaxDataLineBytes, &badLine)) {
        ShowProgress(-1);
        ShowMessage(badLine ? FileLineErrorText(path, badLine)
                            : FormatText("打开文件%s出错!", path.c_str()),
                    kAppTitle, MsgIcon::Warning);
        return std::nullopt;
    }
    CResultLines file(std::move(lines));
    // Find leaves the position just after the matching line, so the caller's first Read returns
    // what follows it.
    if (!file.Find(section)) {
        ShowProgress(-1);
        ShowMessage(foreign, kAppTitle, MsgIcon::Warning);
        return std::nullopt;
    }
    return file;
}

void CWordReport::StartDocument() {
    CWordPageSetup setup = m_doc.GetPageSetup();
    setup.SetPaperSize(kWordPaperA4);
    setup.SetLeftMargin(60.0f);
    setup.SetRightMargin(60.0f);
    m_range = m_doc.GetContent();
    m_range.Collapse(kWordCollapseStart);
}

void CWordReport::MoveToEnd() {
    m_range = m_doc.GetContent();
    m_range.Collapse(kWordCollapseEnd);
}

void CWordReport::FormatTitle(float size) {
    // If m_range reaches the end of the document, the centring also passes to paragraphs appended
    // later; underline and size stay on the covered characters.
    m_range.GetParagraphs().SetAlignment(kWordAlignCenter);
    m_range.SetUnderline(kWordUnderlineSingle);
    m_range.GetFont().SetSize(size);
}

CWordTable CWordReport::AppendTable(const std::vector<std::string>& rows, long columns,
                                    std::string_view separator) {
    MoveToEnd();
    for (const std::string& row : rows) Append(row);
    // An empty rows list throws here, since a table needs at least one row.
    CWordTable table = m_range.ConvertToTable(separator, static_cast<long>(rows.size()), columns);
    table.GetRange().GetParagraphs().SetAlignment(kWordAlignCenter);
    return table;
}

void CWordReport::MergeHeading(const CWordTable& table, long row1, long col1, long row2, long col2,
                               const std::string& text) {
    // Both positions use Cell's counting, so earlier merges shift them: once (1,1) and (1,2) are
    // merged, the old third cell is (1,2).
    CWordCell first = table.Cell(row1, col1);
    first.Merge(table.Cell(row2, col2));
    first.GetRange().SetText(text);
    if (row2 > row1) first.SetVerticalAlignment(kWordCellAlignCenter);
}

bool CWordReport::Guarded(const std::function<void()>& build) {
    // std::bad_alloc derives from std::exception, so its handler has to come first.
    try {
        build();
        return true;
    } catch (const std::bad_alloc&) {
        ShowMessage("内存不足", kAppTitle, MsgIcon::Error);
    } catch (const std::exception&) {
        ShowMessage("General Exception caught.", kAppTitle);
    }
    return false;
}

std::optional<std::string> CWordReport::Save(const std::string& inputPath, const char* suffix) {
    std::string path = ReportPathFor(inputPath, suffix);
    CTextWriter writer;
    if (!m_doc.SaveAs(path, writer)) {
        // A number of the report that is not finite keeps it from being
        // saved: it would pass an overflow off as a result. The line of the
        // RTF text would tell the user nothing.
        if (writer.NonFiniteLine())
            NonFiniteResultError(path, 0, "");
        else if (writer.Error())
            WriteFileError(path, writer.Error());
        else
            ShowMessage(FormatText("无法保存报表文件%s!", path.c_str()), kAppTitle, MsgIcon::Error);
        return std::nullopt;
    }
    m_doc.SetSaved(true);
    return path;
}

void CWordReport::HandOver(const std::string& path) {
    HandOverSavedFile(path, WordProcessorPrograms(), kAppTitle);
}

std::optional<std::string> CWordReport::BuildAndHandOver(const std::string& inputPath,
                                                         const char* suffix,
                                                         const std::function<void()>& build) {
    std::optional<std::string> saved;
    bool built = Guarded([&] {
        StartDocument();
        m_range.Collapse(kWordCollapseEnd);
        build();
        ShowProgress(90, "正在保存文件......");
        saved = Save(inputPath, suffix);
    });
    // A failed Save shows its own message and returns nothing without throwing, so built alone
    // does not prove success.
    if (!built || !saved) {
        ShowProgress(-1);
        return std::nullopt;
    }
    ShowProgress(100);
    ShowProgress(-1);
    HandOver(*saved);
    return saved;
}

// The line end is what makes ConvertToTable start a new row, so cells should hold neither "\n" nor
// the separator. "a" and "b" joined with "|" give "a|b\n".
std::string JoinCells(const std::vector<std::string>& cells, std::string_view separator) {
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) row += separator;
        row += cells[i];
    }
    return row + "\n";
}

std::string ReportPathFor(const std::string& inputPath, const char* suffix) {
    // Nothing is put between the parts, so suffix must bring its own extension.
    return DirectoryOf(inputPath) + TitleOf(inputPath) + suffix;
}

bool CResultLines::Find(std::string_view fragment) {
    std::string line;
    // A search without a match uses up all remaining lines.
    while (Read(line))
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

bool CResultLines::Read(std::string& line) {
    if (AtEnd()) {
        // Cleared so that a caller ignoring the result sees an empty line, not the previous one.
        line.clear();
        return false;
    }
    line = m_lines[m_next++];
    return true;
}

void CResultLines::Skip(int n) {
    std::string line;
    for (int i = 0; i < n; ++i) Read(line);
}

std::vector<std::string> CResultLines::TableRows(size_t limit) {
    std::vector<std::string> rows;
    while (rows.size() < limit && !AtEnd()) {
        // The "---" line is not consumed; the next Read returns it.
        if (m_lines[m_next].find("---") != std::string::npos) break;
        rows.push_back(m_lines[m_next++]);
    }
    return rows;
}

std::vector<std::string> Words(std::string_view line, size_t count) {
    std::vector<std::string> fields;
    SplitString(line, fields, ' ');
    std::vector<std::string> words;
    for (std::string& f : fields)
        if (!f.empty()) words.push_back(std::move(f));
    // Pads with empty strings or drops extra words, so indexes 0 to count - 1 are valid: "a  b"
    // with count 3 gives "a", "b" and "".
    words.resize(count);
    return words;
}

}  // namespace vemo

/*
 * Drives a conversion through callbacks and separates two kinds of trouble. A file that cannot be
 * opened becomes a note and the rest go on, while a malformed line throws RawLineError, from
 * RawNumber or the caller's own parsing, and ends the whole run. The catch in ReadRawFiles turns
 * it into a message and a false result.
 */
#include "vemowin/tools/convert/RawFileBatch.h"

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace vemo {

void CConvertNotes::Show(const std::string& caption) const {
    if (m_notes.empty()) return;
    std::string text;
    for (const std::string& note : m_notes) text += note + "\n";
    ShowMessage(text, caption, MsgIcon::Warning);
}

bool ReadRawFiles(
    Progress& progress, const std::string& caption, const RawConvertRequest& request,
    CConvertNotes& notes,
    const std::function<void(const std::string& file, int number, const std::string& line)>& onLine,
    const std::function<void()>& onFileEnd) {
    // Progress counts files, so each line of a file reports the same position.
    ProgressScope scope(progress, caption, 0, static_cast<int>(request.files.size()));
    try {
        for (size_t f = 0; f < request.files.size(); ++f) {
            const std::string& file = request.files[f];
            std::vector<std::string> lines;
            int longLine = 0;
            if (!ReadTextLines(file, lines, kMaxDataLineBytes, &longLine)) {
                // A reported long line counts as bad data and stops the run, unlike a file that
                // merely fails to open.
                if (longLine) throw RawLineError{file, longLine};
                notes.Add(FormatText("文件'%s'打不开，未转换。", file.c_str()));
                continue;
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                scope.Advance(static_cast<int>(f));
                onLine(file, static_cast<int>(i) + 1, lines[i]);
            }
            onFileEnd();
        }
    } catch (const RawLineError& error) {
        ShowMessage(FormatText("文件'%s'第%d行数据错误!", error.file.c_str(), error.line), caption,
                    MsgIcon::Warning);
        return false;
    }
    // Reached only when no line was rejected; after an error the collected notes are not shown.
    notes.Show(caption);
    return true;
}

// An empty result stays empty rather than becoming "/", which would point at the root directory.
std::string OutputFolder(const RawConvertRequest& request) {
    std::string folder = request.folder;
    if (folder.empty() && !request.files.empty()) folder = DirectoryOf(request.files.front());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The whole field has to be consumed, so "12.5x" is rejected instead of being read as 12.5.
double RawNumber(const std::string& field, const std::string& file, int line) {
    CLineScanner scanner(field);
    double value = 0.0;
    if (!scanner.Double(value) || !scanner.AtEnd() ||
        !FiniteWithin(value, -kMaxRawReading, kMaxRawReading))
        throw RawLineError{file, line};
    return value;
}

}  // namespace vemo

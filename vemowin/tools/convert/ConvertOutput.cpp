/*
 * Reads raw files and puts output files in place for the converters, telling the user about each
 * failure so that a caller only has to return. An output is opened with OpenOutput, written, and
 * then passed to CloseOutputs; leaving early drops it through its destructor.
 */
#include "vemowin/tools/convert/ConvertOutput.h"

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/convert/FieldBookRecord.h"

namespace vemo {

bool ReadRawFile(const std::string& path, std::vector<std::string>& lines) {
    if (!FileExists(path)) {
        ShowMessage(IsNoRegularFile(path) ? "文件：" + NoRegularFileText(path) + "!"
                                          : MissingFileText(path),
                    kAppTitle, MsgIcon::Warning);
        return false;
    }
    int longLine = 0;
    if (!ReadTextLines(path, lines, kMaxDataLineBytes, &longLine)) {
        // A nonzero longLine is the number of the line that was too long; zero means that the file
        // itself could not be read.
        if (longLine)
            ShowMessage(RawLineErrorText(longLine), kAppTitle, MsgIcon::Warning);
        else
            OpenFileError(path);
        return false;
    }
    return true;
}

bool OpenOutput(COutputFile& writer, const std::string& path) {
    if (writer.Open(path)) return true;
    OpenFileError(writer);
    return false;
}

bool CloseOutputs(std::initializer_list<COutputFile*> writers) {
    bool ok = true;
    for (COutputFile* writer : writers) {
        // After one failure the remaining outputs are dropped unclosed, so the order of the list
        // decides which files can still appear.
        if (!ok) {
            writer->Discard();
        } else if (!writer->Close()) {
            WriteFileError(*writer, [writer] {
                ShowMessage(FormatText("写文件%s出错!", writer->Path().c_str()), kAppTitle,
                            MsgIcon::Warning);
            });
            ok = false;
        }
    }
    return ok;
}

void ReportNothingConverted(const std::string& path) {
    ShowMessage(FormatText("文件：%s中没有可转换的观测值!", path.c_str()), kAppTitle,
                MsgIcon::Warning);
}

}  // namespace vemo

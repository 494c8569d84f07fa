// The standard message boxes that many commands show.
#include <cstring>
#include <string>

#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

void OpenFileError(const std::string& path) {
    vemo::ShowMessage("打开文件'" + path + "'出错!", vemo::kAppTitle, vemo::MsgIcon::Warning);
}

void ReadFileError(const std::string& path, int badLine) {
    if (badLine)
        vemo::ShowMessage(vemo::FileLineErrorText(path, badLine), vemo::kAppTitle,
                          vemo::MsgIcon::Warning);
    else
        OpenFileError(path);
}

void NonFiniteResultError(const std::string& path, int line, const std::string& lineText) {
    const std::string where = line ? vemo::FormatText("文件'%s'第%d行的数值不是有限数:\n%s\n",
                                                      path.c_str(), line, lineText.c_str())
                                   : "文件'" + path + "'中有数值不是有限数。\n";
    vemo::ShowMessage("计算结果溢出!" + where + "该结果文件没有生成。", vemo::kAppTitle,
                      vemo::MsgIcon::Warning);
}

void WriteFileError(const vemo::CTextWriter& writer) {
    WriteFileError(writer, [&writer] { OpenFileError(writer.Path()); });
}

void WriteFileError(const vemo::CTextWriter& writer, const std::function<void()>& otherwise) {
    if (writer.NonFiniteLine())
        NonFiniteResultError(writer.Path(), writer.NonFiniteLine(), writer.NonFiniteText());
    else if (writer.Error())
        WriteFileError(writer.Path(), writer.Error());
    else
        otherwise();
}

std::string WriteFileErrorText(const std::string& path, int error) {
    const std::string reason = error ? std::string(":") + std::strerror(error) : std::string();
    return "写文件'" + path + "'出错" + reason + "!";
}

void WriteFileError(const std::string& path, int error) {
    vemo::ShowMessage(WriteFileErrorText(path, error), vemo::kAppTitle, vemo::MsgIcon::Warning);
}

bool AddResultFile(vemo::CResultSet& results, vemo::CTextWriter& writer) {
    if (results.Add(writer)) return true;
    WriteFileError(writer);
    return false;
}

bool PutResultsInPlace(vemo::CResultSet& results) {
    if (results.PutInPlace()) return true;
    WriteFileError(results.FailedPath(), results.Error());
    return false;
}

void OutOfMemory() {
    vemo::ShowMessage("内存不足,请关闭一些应用程序后再试!", vemo::kAppTitle,
                      vemo::MsgIcon::Warning);
}

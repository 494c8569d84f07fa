// The standard message boxes that many commands show.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"

namespace {

// "<doing>'<path>'出错:<the system's reason>!", without the reason when error is 0;
// for a file refused because it is another's, whose it is.
std::string FileErrorText(const char* doing, const std::string& path, int error) {
    if (error == EPERM || error == EACCES) {
        std::string foreign = vemo::ForeignFileText(path);
        if (!foreign.empty()) return foreign;
    }
    const std::string reason = error ? std::string(":") + std::strerror(error) : std::string();
    return doing + ("'" + path + "'出错" + reason + "!");
}

void Warn(const std::string& text) {
    vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Warning);
}

}  // namespace

void OpenFileError(const std::string& path) {
    Warn(FileErrorText("打开文件", path, 0));
}

void OpenFileError(const vemo::CTextWriter& writer) {
    Warn(FileErrorText("打开文件", writer.Path(), writer.Error()));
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
    return FileErrorText("写文件", path, error);
}

void WriteFileError(const std::string& path, int error) {
    vemo::ShowMessage(WriteFileErrorText(path, error), vemo::kAppTitle, vemo::MsgIcon::Warning);
}

bool ResultsMayReplace(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string foreign = vemo::ForeignFileText(path);
        if (foreign.empty()) continue;
        Warn(foreign);
        return false;
    }
    return true;
}

bool AddResultFile(vemo::CResultSet& results, vemo::CTextWriter& writer) {
    if (results.Add(writer)) return true;
    WriteFileError(writer);
    return false;
}

bool PutResultsInPlace(vemo::CResultSet& results) {
    return PutResultsInPlace(results, vemo::SilentProgress());
}

bool PutResultsInPlace(vemo::CResultSet& results, vemo::Progress& progress) {
    const std::string folder = vemo::FolderName(results.Folder());
    bool placed;
    {
        // Shown once another process is found holding the folder; cancel ends the wait.
        std::unique_ptr<vemo::ProgressScope> waiting;
        results.SetWait([&] {
            if (!waiting) {
                waiting = std::make_unique<vemo::ProgressScope>(progress, "等待写入计算结果", 0, 0);
                waiting->SetText("文件夹'" + folder + "'的写入锁被另一个进程占用, 等它释放...");
            }
            return !waiting->Step(0);
        });
        placed = results.PutInPlace();
        results.SetWait({});
    }
    if (placed) return true;
    const std::string lock =
        "文件夹'" + folder + "'的写入锁(" + std::string(vemo::CFolderLock::kLockFileName) + ")";
    std::string text;
    if (results.FolderReadLocked())
        text = lock +
               "一直被另一个进程以只读方式锁住, 它不是写该文件夹的计算或保存, 本次计算的结果没有"
               "写入! 请关闭锁住该文件的程序后再试。";
    else if (results.FolderBusy())
        text = lock + "一直被另一个能写该文件夹的进程占用, 本次计算的结果没有写入!";
    else
        text = WriteFileErrorText(results.FailedPath(), results.Error());
    if (!results.Hidden().empty()) text += "\n" + vemo::HiddenFilesText(results.Hidden());
    Warn(text);
    return false;
}

void OutOfMemory() {
    vemo::ShowMessage("内存不足,请关闭一些应用程序后再试!", vemo::kAppTitle,
                      vemo::MsgIcon::Warning);
}

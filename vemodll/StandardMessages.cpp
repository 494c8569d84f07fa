// The standard message boxes that many commands show.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CommandFailure.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"

namespace {

// "<doing>'<path>'出错:<the system's reason>!", without the reason when error is 0;
// for a file refused because it is another's, whose it is; for a folder whose
// lock name holds what no lock can be on (the write is refused for it), what
// stands there; for a disk mounted read-only, that it is.
std::string FileErrorText(const char* doing, const std::string& path, int error) {
    if (error == EROFS)
        return doing + ("'" + path + "'出错: " + vemo::ReadOnlyDiskText(path) + "!");
    if (error == EPERM || error == EACCES) {
        for (const std::string& text :
             {vemo::LockNameText(vemo::DirectoryOf(path)), vemo::ForeignFileText(path)})
            if (!text.empty()) return text;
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
    // Every file that stops the run is named, so that one fix is enough.
    std::string foreign;
    for (const std::string& path : paths) {
        const std::string text = vemo::ForeignFileText(path);
        if (text.empty()) continue;
        if (!foreign.empty()) foreign += "\n";
        foreign += text;
    }
    if (foreign.empty()) return true;
    Warn(foreign);
    return false;
}

bool AddResultFile(vemo::CResultSet& results, vemo::CTextWriter& writer) {
    if (results.Add(writer)) return true;
    WriteFileError(writer);
    return false;
}

bool PutResultsInPlace(vemo::CResultSet& results) {
    return PutResultsInPlace(results, vemo::SilentProgress());
}

std::string FolderBusyText(const std::string& folder, bool readLocked) {
    const std::string lock = "文件夹'" + vemo::FolderName(folder) + "'的写入锁(" +
                             std::string(vemo::CFolderLock::kLockFileName) + ")";
    // A read lock is never a writer's: whoever holds it is named as what it is.
    if (readLocked) return lock + "一直被另一个进程以只读方式锁住, 它不是写该文件夹的计算或保存";
    return lock + "一直被另一个能写该文件夹的进程占用";
}

bool PutResultsInPlace(vemo::CResultSet& results, vemo::Progress& progress) {
    const std::string folder = results.Folder();  // the members go with a failure
    bool placed;
    {
        vemo::FolderLockWait wait(progress, folder, "等待写入计算结果");
        results.SetWait(wait.Wait());
        placed = results.PutInPlace();
        results.SetWait({});
    }
    if (placed) return true;
    std::string text;
    if (results.FolderBusy()) {
        text = FolderBusyText(folder, results.FolderReadLocked()) + ", 本次计算的结果没有写入!";
        if (results.FolderReadLocked()) text += " 请关闭锁住该文件的程序后再试。";
    } else {
        text = WriteFileErrorText(results.FailedPath(), results.Error());
    }
    if (!results.Hidden().empty()) text += "\n" + vemo::HiddenFilesText(results.Hidden());
    Warn(text);
    return false;
}

void OutOfMemory() {
    vemo::ShowMessage(vemo::kOutOfMemoryText, vemo::kAppTitle, vemo::MsgIcon::Warning);
}

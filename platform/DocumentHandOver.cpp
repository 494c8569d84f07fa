/*
 * Passes a saved file to the installed opener, then tries the fallback programs found on $PATH,
 * and warns the user when nothing takes it. One process-wide opener pointer chooses the route, so
 * the object behind it must outlive its use here.
 */
#include "platform/DocumentHandOver.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Platform.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

IDesktopOpener* g_opener = nullptr;

}  // namespace

void SetDesktopOpener(IDesktopOpener* opener) {
    g_opener = opener;
}

const std::vector<std::string>& WordProcessorPrograms() {
    static const std::vector<std::string> programs{"soffice", "libreoffice", "lowriter"};
    return programs;
}

std::string FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty()) return {};
    const std::string folders = path;
    // For "/a:/b" the entries start at 0 and 3; the last end is 5, so start becomes 6 and the loop
    // stops.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry stands for the current directory, which a program
        // is not taken from unasked.
        if (end > start) {
            std::string candidate = folders.substr(start, end - start) + "/" + name;
            std::error_code ec;
            // Folders can pass the X_OK test too, hence the regular-file test; with ec an
            // unreadable entry is skipped instead of throwing.
            if (std::filesystem::is_regular_file(candidate, ec) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool HandOverSavedFile(const std::string& path, const std::vector<std::string>& fallbacks,
                       const std::string& caption) {
    // The fallbacks are not tried on this route, since starting a program needs an opener.
    if (!g_opener) {
        Platform().OpenWithDesktop(path);
        return true;
    }
    if (g_opener->OpenWithDesktop(path)) return true;
    for (const std::string& name : fallbacks) {
        std::string program = FindProgramOnPath(name);
        // A program that is found but does not start leaves the next name to be tried.
        if (!program.empty() && g_opener->StartProgram(program, {path})) return true;
    }
    std::string text = FormatText("文件已保存为%s,\n但本机没有找到能打开它的程序。", path.c_str());
    if (!fallbacks.empty()) text += "\n请安装字处理程序(如LibreOffice Writer)后再打开它。";
    ShowMessage(text, caption, MsgIcon::Warning);
    return false;
}

}  // namespace vemo

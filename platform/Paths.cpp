/*
 * Splits path strings and finds the folders the program works in. The splitting functions look
 * only at the text and never at the disk, while the folder lookups ask the system and return a
 * path even when a call fails. Folders come back with their closing slash, so a file name can be
 * appended directly.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/TempFiles.h"
#include "platform/TextFormat.h"

namespace fs = std::filesystem;

namespace vemo {
namespace {

// An empty folder becomes "/", the root, not the current folder.
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string base;
    // A variable that is set but empty counts as unset, and so does HOME, with /tmp as the last
    // resort.
    if (value && *value) {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/" + fallback;
    }
    std::string folder = WithSlash(base) + "VEMO Win/";
    std::error_code ec;
    // The outcome is not looked at, so the returned folder may not exist.
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderName(const std::string& folder) {
    // The size test keeps the root "/" whole.
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string TitleOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The last dot counts: net.old.IN2 gives net.old.
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: a.b/net has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    // Resolves the part of the path that exists and only normalises the rest, so a file not yet
    // written can be compared too.
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.string();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string FindFileAnyCase(const std::string& path) {
    if (FileExists(path)) return path;
    const std::string dir = DirectoryOf(path);
    const std::string name = path.substr(dir.size());
    const std::string stem = TitleOf(name);
    const std::string ext = ToUpperAscii(ExtensionOf(name));
    // Listed by the C library, not std::filesystem's directory iterator:
    // that one steps from code that may not throw, so memory running out
    // there would end the program instead of the command.
    errno = 0;
    const std::vector<std::string> names = NamesIn(dir, [&](std::string_view candidate) {
        // Only the extension may differ in case: net.in2 finds net.IN2 but not NET.IN2. The length
        // test keeps "net." from passing for "net".
        return candidate.size() == name.size() && TitleOf(std::string(candidate)) == stem &&
               ToUpperAscii(ExtensionOf(std::string(candidate))) == ext;
    });
    // An empty list normally means no match; errno tells when memory ran out instead.
    if (names.empty() && errno == ENOMEM) throw std::bad_alloc();
    for (const std::string& candidate : names)
        if (FileExists(dir + candidate)) return dir + candidate;
    return path;
}

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string LaunchedFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? CurrentFolder() : WithSlash(exe.parent_path().string());
}

std::string CurrentFolder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    // The current directory may have been removed, and then the root stands in.
    return ec ? std::string("/") : WithSlash(cwd.string());
}

}  // namespace vemo

// Small text and path helpers of the library.
#include <string>

#include "platform/Paths.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

int IsSpaceString(const char* s) {
    return s == nullptr || vemo::IsBlankLine(s) ? -1 : 0;
}

// Checks the characters only, not their arrangement: "1-2" passes, "1e5" not.
int IsDigit(const char* s) {
    return s == nullptr ? 1 : IsDigit(std::string_view(s));
}

int IsDigit(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return 0;
    return 1;
}

std::string FormatSpace(int n) {
    return n < 1 ? std::string() : std::string(static_cast<size_t>(n), ' ');
}

int GetPathFromFileName(const std::string& file, std::string& dir) {
    std::string directory = vemo::DirectoryOf(file);
    if (directory.empty()) return 0;
    dir = directory;
    return 1;
}

void GetLaunchedDir(std::string& dir) {
    dir = vemo::LaunchedFolder();
}

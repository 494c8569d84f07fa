#include "vemowin/data/OrderedFileCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/TextFormat.h"

namespace {

// As much of a file as its shape is judged by: far more than the precision
// records and known points of any network, so a station or section line is
// always among them, and a file of gigabytes is not read to decide.
constexpr size_t kLookedAtBytes = size_t{64} << 10;

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsInt(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    return IsDigits(text);
}

// A value as ExactDecimal prints it: fixed-point with decimals.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    const size_t dot = text.find('.');
    return dot != std::string_view::npos && IsDigits(text.substr(0, dot)) &&
           IsDigits(text.substr(dot + 1));
}

// A value as "%.9g" prints it.
bool IsGeneral(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    const std::string copy(text);
    char* end = nullptr;
    std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && copy.find_first_of(" \t") == std::string::npos;
}

// A name or a word as written: no blank, no comma.
bool IsWord(std::string_view text) {
    return !text.empty() && text.find_first_of(" \t,") == std::string_view::npos;
}

// The field after ", " in a plane observation line.
bool AfterBlank(std::string_view& field) {
    if (field.size() < 2 || field[0] != ' ') return false;
    field.remove_prefix(1);
    return true;
}

// The lines of text, each ending in CR LF, without the line end; false when
// a line does not end so, or is empty, or there is none.
bool CrLfLines(std::string_view text, std::vector<std::string_view>& lines) {
    lines.clear();
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos || lf < 2 || text[lf - 1] != '\r') return false;
        const std::string_view line = text.substr(0, lf - 1);
        if (line.find('\0') != std::string_view::npos) return false;
        lines.push_back(line);
        text.remove_prefix(lf + 1);
    }
    return !lines.empty();
}

// A plane precision group: "sigma,a,b, group".
bool IsPlanePrecision(std::vector<std::string_view> f) {
    return f.size() == 4 && IsDecimal(f[0]) && IsDecimal(f[1]) && IsDecimal(f[2]) &&
           AfterBlank(f[3]) && IsInt(f[3]);
}

// One of a plane station's observation lines: "target, T, value[, group[,
// a[, b]]]".
bool IsPlaneObservation(std::vector<std::string_view> f) {
    if (f.size() < 3 || f.size() > 6 || !IsWord(f[0])) return false;
    for (size_t i = 1; i < f.size(); ++i)
        if (!AfterBlank(f[i])) return false;
    if (f[1].size() != 1 || !IsDecimal(f[2])) return false;
    if (f.size() >= 4 && !IsInt(f[3])) return false;
    for (size_t i = 4; i < f.size(); ++i)
        if (!IsDecimal(f[i])) return false;
    return true;
}

// The first kLookedAtBytes of the regular file open as fd, cut after the
// last whole line when the file goes on.
std::string Beginning(int fd) {
    std::string bytes(kLookedAtBytes, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (got == kLookedAtBytes) bytes.resize(bytes.rfind('\n') + 1);  // npos + 1: nothing
    return bytes;
}

// The regular file under path has the shape isOrdered looks for.
bool WrittenByOrdering(const std::string& path, bool (*isOrdered)(std::string_view)) {
    const int fd = vemo::OpenRegularFile(path);
    if (fd < 0) return false;
    const std::string beginning = Beginning(fd);
    close(fd);
    return isOrdered(beginning);
}

}  // namespace

bool IsOrderedPlaneText(std::string_view text) {
    std::vector<std::string_view> lines;
    if (!CrLfLines(text, lines)) return false;
    enum { kPrecision, kKnown, kStations } part = kPrecision;
    bool inStation = false;
    for (std::string_view line : lines) {
        const std::vector<std::string_view> f = Fields(line);
        if (part == kPrecision && IsPlanePrecision(f)) continue;
        if (part != kStations && f.size() == 3 && IsWord(f[0]) && IsDecimal(f[1]) &&
            IsDecimal(f[2])) {
            part = kKnown;
            continue;
        }
        if (f.size() == 1 && IsWord(f[0])) {
            part = kStations;
            inStation = true;
            continue;
        }
        if (!inStation || !IsPlaneObservation(f)) return false;
    }
    return true;
}

bool IsOrderedLevelText(std::string_view text) {
    std::vector<std::string_view> lines;
    if (!CrLfLines(text, lines)) return false;
    enum { kPrecision, kKnown, kSections } part = kPrecision;
    for (std::string_view line : lines) {
        const std::vector<std::string_view> f = Fields(line);
        if (part == kPrecision && f.size() == 3 && IsInt(f[0]) && IsInt(f[1]) && IsGeneral(f[2]))
            continue;
        if (part != kSections && f.size() == 2 && IsWord(f[0]) && IsDecimal(f[1])) {
            part = kKnown;
            continue;
        }
        if (f.size() < 4 || f.size() > 6 || !IsWord(f[0]) || !IsWord(f[1]) || !IsDecimal(f[2]) ||
            !IsDecimal(f[3]))
            return false;
        for (size_t i = 4; i < f.size(); ++i)
            if (!IsWord(f[i])) return false;
        part = kSections;
    }
    return true;
}

bool MayWriteOrderedFile(const std::string& path, bool (*isOrdered)(std::string_view)) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return true;
    // A link is the user's, whatever it leads to: the copy would replace it.
    if (S_ISREG(status.st_mode) && WrittenByOrdering(path, isOrdered)) return true;
    return vemo::ShowMessage(
               vemo::FormatText(
                   "文件'%s'已存在，不是观测值文件排序写的文件。是否用排序后的观测值文件替换它？",
                   path.c_str()),
               vemo::kAppTitle, vemo::MsgIcon::Question,
               vemo::MsgButtons::YesNoDefaultNo) == vemo::MsgAnswer::Yes;
}

#include "vemowin/data/OrderedFileCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace {

// The piece of a file read at a time: what is held in memory while a file
// of any size is judged, besides the names met.
constexpr size_t kPieceBytes = size_t{64} << 10;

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

// A finite value as "%.9g" prints it.
bool IsGeneral(std::string_view text) {
    if (text.empty() || text.size() > 32 || text.find_first_of(" \t") != std::string_view::npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(value);
}

// A word as written: no blank, no comma.
bool IsWord(std::string_view text) {
    return !text.empty() && text.find_first_of(" \t,") == std::string_view::npos;
}

// A point name as the readers hold it: a word in upper case.
bool IsName(std::string_view text) {
    if (!IsWord(text)) return false;
    for (char c : text)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

// The field after ", " in a plane observation or precision line.
bool AfterBlank(std::string_view& field) {
    if (field.size() < 2 || field[0] != ' ') return false;
    field.remove_prefix(1);
    return true;
}

// A plane precision group: "sigma,a,b, number"; its number, or 0.
int PlanePrecisionNumber(std::vector<std::string_view> f) {
    int number = 0;
    if (f.size() != 4 || !IsDecimal(f[0]) || !IsDecimal(f[1]) || !IsDecimal(f[2]) ||
        !AfterBlank(f[3]) || !IsDigits(f[3]))
        return 0;
    const auto [end, error] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), number);
    return error == std::errc() && end == f[3].data() + f[3].size() ? number : 0;
}

// One of a plane station's observation lines: "target, T, value[, group[,
// a[, b]]]"; its type, or 0.
char PlaneObservationType(std::vector<std::string_view> f) {
    if (f.size() < 3 || f.size() > 6 || !IsName(f[0])) return 0;
    for (size_t i = 1; i < f.size(); ++i)
        if (!AfterBlank(f[i])) return 0;
    if (f[1] != "L" && f[1] != "S" && f[1] != "A") return 0;
    if (!IsDecimal(f[2]) || (f.size() >= 4 && !IsInt(f[3]))) return 0;
    for (size_t i = 4; i < f.size(); ++i)
        if (!IsDecimal(f[i])) return 0;
    return f[1][0];
}

// The lines of an ordered plane file, one at a time.
class PlaneShape {
public:
    bool Take(std::string_view line);
    bool Complete() const { return m_part == kStations && m_observations > 0 && m_sideSeen; }

private:
    bool TakeStation(const std::string& name);

    enum { kPrecision, kKnown, kStations } m_part = kPrecision;
    int m_groups = 0;
    std::unordered_map<std::string, size_t> m_known;  // name: index in the file
    size_t m_knownStations = 0;  // known stations met; the next has a larger index
    bool m_unknownStations = false;
    std::unordered_set<std::string> m_stations;  // unknown stations met
    int m_observations = 0;                      // of the current station
    bool m_sideSeen = false;                     // a direction or distance, which orders
};

bool PlaneShape::Take(std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    if (m_part == kPrecision && f.size() == 4) return PlanePrecisionNumber(f) == ++m_groups;
    if (m_groups == 0) return false;
    if (m_part != kStations && f.size() == 3 && IsName(f[0]) && IsDecimal(f[1]) &&
        IsDecimal(f[2])) {
        m_part = kKnown;
        return m_known.emplace(std::string(f[0]), m_known.size()).second;
    }
    if (f.size() == 1) return IsName(f[0]) && TakeStation(std::string(f[0]));
    const char type = PlaneObservationType(f);
    if (m_part != kStations || type == 0) return false;
    ++m_observations;
    m_sideSeen = m_sideSeen || type != 'A';
    return true;
}

// Each station once, with observations; the known ones first, in the order
// of the known points.
bool PlaneShape::TakeStation(const std::string& name) {
    if (m_part == kStations && m_observations == 0) return false;
    m_part = kStations;
    m_observations = 0;
    const auto known = m_known.find(name);
    if (known == m_known.end()) {
        m_unknownStations = true;
        return m_stations.insert(name).second;
    }
    if (m_unknownStations || known->second < m_knownStations) return false;
    m_knownStations = known->second + 1;
    return true;
}

// The lines of an ordered levelling file, one at a time.
class LevelShape {
public:
    bool Take(std::string_view line);
    bool Complete() const { return m_otherSection; }

private:
    bool IsKnown(std::string_view end) const { return m_known.contains(vemo::ToUpperAscii(end)); }

    enum { kPrecision, kKnown, kSections } m_part = kPrecision;
    std::unordered_set<std::string> m_known;
    bool m_otherSection = false;  // a section with an end not known, which orders
};

bool LevelShape::Take(std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    if (m_part == kPrecision && f.size() == 3) return IsInt(f[0]) && IsInt(f[1]) && IsGeneral(f[2]);
    if (m_part != kSections && f.size() == 2) {
        m_part = kKnown;
        return IsName(f[0]) && IsDecimal(f[1]) && m_known.insert(std::string(f[0])).second;
    }
    if (f.size() < 4 || f.size() > 6 || !IsWord(f[0]) || !IsWord(f[1]) || !IsDecimal(f[2]) ||
        !IsDecimal(f[3]))
        return false;
    if (f.size() == 5 && !IsDecimal(f[4])) return false;
    if (f.size() == 6 && (!IsWord(f[4]) || !IsWord(f[5]))) return false;
    m_part = kSections;
    // The sections between two known points come before all others.
    if (IsKnown(f[0]) && IsKnown(f[1])) return !m_otherSection;
    m_otherSection = true;
    return true;
}

// A file's bytes, taken a piece at a time, judged line by line against
// Shape: every line ends as the first does and is short enough for a data
// line, and its text (GB18030, as the ordering writes it) fits Shape.
template <class Shape>
class ShapeJudge {
public:
    // False as soon as the bytes so far show the file is none of Shape.
    bool Take(std::string_view bytes);
    // After the last bytes: the whole file was of Shape.
    bool Finish() const { return !m_failed && m_pending.empty() && m_shape.Complete(); }

private:
    bool TakeLine(std::string_view line);

    Shape m_shape;
    vemo::Gb18030Decoder m_decoder;
    std::string m_pending;  // a line not yet ended
    std::string m_text;     // the line's text as UTF-8
    int m_crlf = -1;        // whether lines end in CR LF; -1 before the first
    bool m_failed = false;
};

template <class Shape>
bool ShapeJudge<Shape>::Take(std::string_view bytes) {
    while (!m_failed && !bytes.empty()) {
        const size_t lf = bytes.find('\n');
        m_pending.append(bytes.substr(0, lf));
        if (m_pending.size() > vemo::kMaxDataLineBytes + 1) m_failed = true;
        if (lf == std::string_view::npos || m_failed) break;
        bytes.remove_prefix(lf + 1);
        m_failed = !TakeLine(m_pending);
        m_pending.clear();
    }
    return !m_failed;
}

template <class Shape>
bool ShapeJudge<Shape>::TakeLine(std::string_view line) {
    const int crlf = !line.empty() && line.back() == '\r';
    if (m_crlf >= 0 && crlf != m_crlf) return false;
    m_crlf = crlf;
    line.remove_suffix(static_cast<size_t>(crlf));
    if (line.empty() || line.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
        return false;
    m_text.clear();
    m_decoder.Append(line, m_text);
    return m_shape.Take(m_text);
}

template <class Shape>
bool IsOrderedText(std::string_view text) {
    ShapeJudge<Shape> judge;
    return judge.Take(text) && judge.Finish();
}

// The regular file under path, read whole up to the size it had when it was
// opened (a file that never stops growing is never read to its end), is of
// Shape.
template <class Shape>
bool FileIsOrdered(const std::string& path) {
    const int fd = vemo::OpenRegularFile(path);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    ShapeJudge<Shape> judge;
    std::string piece(kPieceBytes, '\0');
    auto left = static_cast<size_t>(status.st_size);
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = read(fd, piece.data(), std::min(piece.size(), left));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0 && judge.Take(std::string_view(piece.data(), static_cast<size_t>(n)));
        if (n > 0) left -= static_cast<size_t>(n);
    }
    close(fd);
    return ok && judge.Finish();
}

}  // namespace

bool IsOrderedPlaneText(std::string_view text) {
    return IsOrderedText<PlaneShape>(text);
}

bool IsOrderedLevelText(std::string_view text) {
    return IsOrderedText<LevelShape>(text);
}

bool MayWriteOrderedFile(const std::string& path, OrderedFileKind kind) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return true;
    // A link is the user's, whatever it leads to: the copy would replace it.
    if (S_ISREG(status.st_mode) &&
        (kind == OrderedFileKind::kPlane ? FileIsOrdered<PlaneShape>(path)
                                         : FileIsOrdered<LevelShape>(path)))
        return true;
    return vemo::ShowMessage(
               vemo::FormatText(
                   "文件'%s'已存在，不是观测值文件排序写的文件。是否用排序后的观测值文件替换它？",
                   path.c_str()),
               vemo::kAppTitle, vemo::MsgIcon::Question,
               vemo::MsgButtons::YesNoDefaultNo) == vemo::MsgAnswer::Yes;
}

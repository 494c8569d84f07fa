/*
 * Translates plane design schemes into observation plans and simulates GPS observations from a
 * scheme with coordinates. Both readers take normalised lines from NextNormalLine and tell
 * sections apart by the number of words and the presence of a colon. A line that turns out to
 * belong to the next section is handed back by seeking to the position saved before it was read.
 * Output goes through a writer that is discarded when the scheme proves faulty, so a partial
 * result is not kept.
 */
#include "vemowin/tools/design/DesignSchemes.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/design/RandomNumbers.h"
#include "vemowin/tools/design/SchemeText.h"

namespace vemo {
namespace {

constexpr double kArcSecond = 1.54320987654321e-6;  // times PI: one arc second in radians

void Say(const std::string& text) {
    ShowMessage(text, kAppTitle, MsgIcon::Warning);
}

// The next line that holds anything, commas as blanks and upper case.
bool NextNormalLine(CTextReader& reader, std::string& line, std::vector<std::string>& words) {
    std::string raw;
    while (reader.ReadLine(raw)) {
        if (IsBlankLine(raw)) continue;
        line = ToUpperAscii(CommasToBlanks(raw));
        SplitString(line, words, ' ');
        // A line of commas passes the blank test above but splits into one empty word; callers
        // index words[0][0] and rely on it not being empty.
        if (words.size() == 1 && words[0].empty()) continue;  // commas only
        return true;
    }
    return false;
}

std::string Join(const std::vector<std::string>& words, const char* sep) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) out += (i ? sep : "") + words[i];
    return out;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    SplitString(text, words, ' ');
    // An empty list splits into one empty word; clearing it keeps the caller from writing a line
    // for a target without a name.
    if (words.size() == 1 && words[0].empty()) words.clear();
    return words;
}

// Reads one station's target lines; false after the format message.
bool ReadTargetBlock(CTextReader& reader, const std::string& path, std::string& directions,
                     std::string& distances) {
    std::string line;
    std::vector<std::string> words;
    // A station has at most two lists, and either may be absent. The block ends at the second
    // list, at the end of the file, or at a single word without a colon, which is the next
    // station.
    for (int lists = 0; lists < 2;) {
        const size_t start = reader.Tell();
        if (!NextNormalLine(reader, line, words)) return true;
        const size_t colon = line.find(':');
        if (words.size() == 1 && colon == std::string::npos) {
            // The station name just read belongs to the caller's loop, so it is put back to be
            // read again there.
            reader.Seek(start);
            return true;
        }
        if (colon == std::string::npos) {
            Say("文件格式错!\n" + AtLine(path, reader.LineNumber()));
            return false;
        }
        (Trim(line)[0] == 'L' ? directions : distances) = line.substr(colon + 1);
        ++lists;
    }
    return true;
}

}  // namespace

// Lines of two or more words are copied with commas between the words; a single word opens a
// station block. Under a station, "L:P2 P3" becomes the lines "P2,L,1" and "P3,L,1", and a list
// that doesn't start with L is written with S instead. Directions come before distances whatever
// their order in the scheme.
bool ConvertSchemeToOb(const std::string& fa2Path, const std::string& ob2Path) {
    CTextReader reader;
    if (!reader.Open(fa2Path)) {
        if (reader.BadLine())
            Say("文件格式错!\n" + AtLine(fa2Path, reader.BadLine()));
        else
            OpenFileError(fa2Path);
        return false;
    }
    // Opened after the scheme, so a scheme that can't be read leaves the plan file untouched.
    CTextWriter writer;
    if (!writer.Open(ob2Path)) {
        OpenFileError(writer);
        return false;
    }
    std::string line;
    std::vector<std::string> words;
    while (NextNormalLine(reader, line, words)) {
        if (words.size() >= 2) {
            writer.Write(Join(words, ",") + "\n");
            continue;
        }
        writer.Write(line + "\n");
        std::string directions, distances;
        if (!ReadTargetBlock(reader, fa2Path, directions, distances)) {
            writer.Discard();
            return false;
        }
        for (const std::string& target : Words(directions)) writer.Write(target + ",L,1\n");
        for (const std::string& target : Words(distances)) writer.Write(target + ",S,1\n");
    }
    // The results of the Write calls are not looked at, so this is where a failed write is
    // noticed.
    if (!writer.Close()) {
        WriteFileError(writer);
        return false;
    }
    return true;
}

namespace {

struct GpsPoint {
    double x = 0, y = 0;
    int flag = 0;
};

// One simulation run. The three readers share m_scheme and must be called in file order,
// precisions, points, observations, because each continues where the one before stopped. m_station
// points into m_points; that holds because map entries don't move and no point is added once the
// observations begin.
class GpsRun {
public:
    GpsRun(const std::string& gfa, const std::string& in2) : m_gfaPath(gfa), m_in2Path(in2) {}
    bool Run();

private:
    bool ReadPrecision();
    bool ReadPoints();
    bool Observations();
    bool Targets(const std::vector<std::string>& words, bool azimuths);
    const GpsPoint* Find(const std::string& name);
    bool FormatError() {
        Say("方案文件格式错!\n" + AtLine(m_gfaPath, m_scheme.LineNumber()));
        return false;
    }

    std::string m_gfaPath, m_in2Path;
    CTextReader m_scheme;
    CTextWriter m_output;
    CRandomSource m_random;
    double m_sigmaA = 0, m_a = 0, m_b = 0;
    std::map<std::string, GpsPoint> m_points;
    std::vector<std::string> m_order;  // names in the order the scheme first gives them
    const GpsPoint* m_station = nullptr;
};

bool GpsRun::Run() {
    if (!m_random.Open()) return false;
    if (!m_scheme.Open(m_gfaPath)) {
        Say(SchemeOpenFailure(m_gfaPath, m_scheme.BadLine(),
                              "打开方案文件:" + m_gfaPath + "出错。"));
        return false;
    }
    if (!m_output.Open(m_in2Path)) {
        Say("打开IN2结果文件:" + m_in2Path + "出错。");
        return false;
    }
    // The && chain stops at the first section that fails; that section has already shown its
    // message.
    if (!ReadPrecision() || !ReadPoints() || !Observations()) {
        m_output.Discard();  // a run that stops leaves no file
        return false;
    }
    if (!m_output.Close()) {
        WriteFileError(m_output, [this] { Say("打开IN2结果文件:" + m_in2Path + "出错。"); });
        return false;
    }
    return true;
}

bool GpsRun::ReadPrecision() {
    std::string raw;
    // Only the first line with content counts. Too few numbers or a negative one leaves the loop,
    // and so does the end of the file, all to the same message.
    while (m_scheme.ReadLine(raw)) {
        if (IsBlankLine(raw)) continue;
        CLineScanner scanner(CommasToBlanks(raw));
        if (!scanner.Double(m_sigmaA) || !scanner.Double(m_a) || !scanner.Double(m_b)) break;
        // Precisions (arc seconds, millimetres, millimetres per kilometre)
        // are not negative.
        if (m_sigmaA < 0 || m_a < 0 || m_b < 0) break;
        // The precisions open the result file, so "0.7,5,1" is written as "0.700, 5.000, 1.000".
        m_output.Printf("%.3lf, %.3lf, %.3lf\n", m_sigmaA, m_a, m_b);
        return true;
    }
    Say("方案文件中精度指标错!\n" + AtLine(m_gfaPath, m_scheme.LineNumber()));
    return false;
}

bool GpsRun::ReadPoints() {
    std::string line;
    std::vector<std::string> words;
    // Moved on after each accepted point, so it marks the start of the line that ends the section.
    size_t start = m_scheme.Tell();
    while (NextNormalLine(m_scheme, line, words)) {
        if (words.size() == 1) {
            m_scheme.Seek(start);
            break;
        }
        GpsPoint point;
        // A point line is name, integer flag, x, y; further words are ignored.
        if (words.size() < 4 || !ParseSchemeInt(words[1], point.flag) ||
            !ParseFiniteNumber(words[2], point.x) || !ParseFiniteNumber(words[3], point.y)) {
            Say("方案文件中点坐标格式错!\n" + AtLine(m_gfaPath, m_scheme.LineNumber()));
            return false;
        }
        // A repeated name keeps its first place in the order but takes the later coordinates and
        // flag.
        if (!m_points.count(words[0])) m_order.push_back(words[0]);
        m_points[words[0]] = point;
        start = m_scheme.Tell();
    }
    for (const std::string& name : m_order) {
        const GpsPoint& p = m_points[name];
        // Points with another flag are left out of the result, yet remain in m_points for
        // computing the observations.
        if (p.flag == 0) m_output.Printf("%s, %.3lf, %.3lf\n", name.c_str(), p.x, p.y);
    }
    return true;
}

// The pointer refers to the entry in m_points itself and is valid as long as that entry stays. On
// nullptr the message has already been shown, so callers just stop.
const GpsPoint* GpsRun::Find(const std::string& name) {
    auto it = m_points.find(name);
    if (it != m_points.end()) return &it->second;
    Say("测站点:" + name + "坐标没有输入!\n" + AtLine(m_gfaPath, m_scheme.LineNumber()));
    return nullptr;
}

bool GpsRun::Observations() {
    std::string line;
    std::vector<std::string> words;
    while (NextNormalLine(m_scheme, line, words)) {
        // A list with one target, such as "A:P2", is also a single word; the colon is what
        // separates it from a station name.
        if (words.size() == 1 && words[0].find(':') == std::string::npos) {
            m_output.Write(line + "\n");
            if (!(m_station = Find(words[0]))) return false;
            continue;
        }
        const char kind = words[0][0];
        // A list before the first station has nothing to be measured from and is refused, which
        // also guarantees Targets a non-null m_station. Lines are upper case by now, so a
        // lower-case kind is accepted too.
        if ((kind != 'A' && kind != 'S') || words[0].find(':') == std::string::npos || !m_station)
            return FormatError();
        if (!Targets(words, kind == 'A')) return false;
    }
    return true;
}

bool GpsRun::Targets(const std::vector<std::string>& words, bool azimuths) {
    std::vector<std::string> targets = words;
    // The first target may be attached to the kind: "A:P2" leaves "P2", while "A:" leaves an empty
    // name that the loop skips.
    targets[0] = words[0].substr(words[0].find(':') + 1);
    for (const std::string& name : targets) {
        if (name.empty()) continue;
        const GpsPoint* target = Find(name);
        if (!target) return false;
        double r;
        // One number is drawn per target, so changing the order of targets changes which error
        // each one receives.
        if (!m_random.Next(r)) return false;
        const double dx = target->x - m_station->x, dy = target->y - m_station->y;
        if (azimuths) {
            // The angle runs from the x axis towards y: dx = 0 and dy = 100 give π/2. The error is
            // r times the precision in arc seconds, converted to radians.
            double alpha = std::atan2(dy, dx);
            alpha += r * m_sigmaA * PI * kArcSecond;
            // Brings the angle into [0, 2π). A tiny negative angle plus 2π can round to exactly
            // 2π, which the last test turns into 0.
            alpha = std::fmod(alpha, 2 * PI);
            if (alpha < 0) alpha += 2 * PI;
            if (alpha >= 2 * PI) alpha = 0.0;
            m_output.Printf("%s, A, %.4lf\n", name.c_str(), RadianToDms(alpha));
        } else {
            // The distance error has a fixed part in millimetres and one per kilometre. With m_a =
            // 5, m_b = 1, d = 2000 and r = 1 it is (5 + 2) · 0.001 = 0.007, giving 2000.0070.
            const double d = std::sqrt(dx * dx + dy * dy);
            m_output.Printf("%s, S, %.4lf\n", name.c_str(),
                            d + (m_a + m_b * d * 0.001) * r * 0.001);
        }
    }
    return true;
}

}  // namespace

bool SimulateGpsObservations(const std::string& gfaPath, const std::string& in2Path) {
    // A new object for each call, so no points or station carry over from an earlier scheme.
    GpsRun run(gfaPath, in2Path);
    return run.Run();
}

}  // namespace vemo

// The stations and observations of a plane observation file, read in two
// passes: the first counts and checks the lines so every array is sized once,
// the second fills them and derives each observation's a-priori sigma.
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/SplitString.h"

namespace {

constexpr float kAbsent = -9999.0f;  // fifth or sixth value not on the line

// An observation section line as "%s %c %lf %d %f %f" reads it.
struct ObservationLine {
    int values = 0;  // values read; -1 when the line holds white space only
    std::string name;
    char type = 0;
    double value = 0;
    int group = 0;
    float a = 0, b = 0;
};

// scan is handed over to reuse its room from line to line.
ObservationLine ScanObservationLine(std::string_view line, vemo::CLineScanner& scan) {
    ObservationLine o;
    scan.Restart(line);
    if (scan.AtEnd()) {
        o.values = -1;
        return o;
    }
    if (scan.Word(o.name)) ++o.values;
    if (o.values == 1 && scan.Char(o.type)) ++o.values;
    if (o.values == 2 && scan.Double(o.value)) ++o.values;
    if (o.values == 3 && scan.Int(o.group)) ++o.values;
    if (o.values == 4 && scan.Float(o.a)) ++o.values;
    if (o.values == 5 && scan.Float(o.b)) ++o.values;
    o.name = vemo::ToUpperAscii(o.name);  // a scanned word holds no white space
    if (o.type == 'l' || o.type == 's' || o.type == 'a')
        o.type = static_cast<char>(o.type - 'a' + 'A');
    return o;
}

bool IsObservationType(char type) {
    return type == 'L' || type == 'S' || type == 'A';
}

// Both passes tell station lines from observation lines by the words of
// SplitString: one word, or a name and its group digit, opens a station.
bool IsStationLine(const std::vector<std::string_view>& words, int n) {
    return n == 1 || (n == 2 && IsDigit(words[1]));
}

void ShowApplicationMessage(const std::string& text) {
    vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Warning);
}

}  // namespace

double DistanceSigma(int weightType, double a, double b, double metres) {
    if (weightType == 0) return (a + b * metres * 0.001) * 0.1;
    return std::sqrt(a * a + b * b * metres * metres * 1e-6) * 0.1;
}

int CRead::ReadObservations() {
    return ReadObservationSection(true);
}

// For the file ordering: values kept as the lines give them, no sigmas.
int CRead::ReadObservationsNoCheck() {
    return ReadObservationSection(false);
}

int CRead::ReadObservationSection(bool check) {
    size_t start = m_file.Tell();
    if (!CountObservationLines(check) || !AllocateArrays()) return 0;
    m_file.Seek(start);
    return FillObservations(check);
}

int CRead::CountObservationLines(bool check) {
    m_nObs = 0;
    m_nPoint = m_nKnown;
    std::unordered_set<std::string> stations;
    bool failed = false;
    std::string_view line;
    std::vector<std::string_view> words;
    while (NextDataLine(line)) {
        int n = SplitString(line, words, ' ');
        if (IsStationLine(words, n)) {
            std::string name = vemo::ToUpperAscii(words[0]);  // words come trimmed
            if (check && !stations.insert(name).second) {
                vemo::ShowMessage(vemo::FormatText("测站'%s'的观测数据重复输入!", name.c_str()),
                                  kReadPlaneCaption);
                failed = true;
            } else {
                ++m_nPoint;  // a known station counts twice: an upper bound
            }
        } else if (n == 2) {
            vemo::ShowMessage(vemo::FormatText("IN2文件第%d行数据出错!", m_nLine),
                              kReadPlaneCaption);
            failed = true;
        } else {
            ++m_nObs;
        }
    }
    if (m_nObs == 0) {
        vemo::ShowMessage("没有观测值", kReadPlaneCaption);
        return 0;
    }
    return failed ? 0 : 1;
}

int CRead::FillObservations(bool check) {
    std::unordered_map<std::string, int> known;
    for (int i = 0; i < m_nKnown; ++i) {
        m_strNames[i] = m_strKnownNames[i];
        m_nFirstObs[i] = -1;
        m_nLastObs[i] = -2;
        known.emplace(m_strKnownNames[i], i);
    }
    m_nPoint = m_nKnown;
    m_nObs = 0;
    int station = -1, defaultGroup = 1;
    std::string_view line;
    std::vector<std::string_view> words;
    vemo::CLineScanner scan;
    while (NextDataLine(line)) {
        int n = SplitString(line, words, ' ');
        for (int i = 2; check && i < n; ++i) {
            if (IsDigit(words[i])) continue;
            ShowApplicationMessage(
                vemo::FormatText("第%d行数据格式错,第%d项应为数字型!", m_nLine, i + 1));
            return 0;
        }
        ObservationLine o = ScanObservationLine(line, scan);
        // The first pass counted the line by its words; white space inside a
        // word (a tab, a CR) can make the scan see another kind of line, which
        // would lose an observation or open a station nobody wrote.
        if (IsStationLine(words, n) != (o.values == 1 || o.values == 2)) {
            ReportLineError();
            return 0;
        }
        if (o.values >= 4 && o.group > m_nGroup) {
            ShowApplicationMessage(vemo::FormatText("%d行存在无效的数据格式!", m_nLine));
            return 0;
        }
        if (o.values == 1 || o.values == 2) {
            station = StartStation(o.name, station, known);
            // A one-word line takes group 1 (none given, for the ordering);
            // a second word gives the digit of its first character.
            defaultGroup = o.values == 2 ? o.type - '0' : check ? 1 : kNoGroupGiven;
            continue;
        }
        // An observation needs a station before it and a finite value.
        if (o.values < 3 || !IsObservationType(o.type) || station < 0 || !std::isfinite(o.value)) {
            ReportLineError();
            return 0;
        }
        if (m_nObs >= static_cast<int>(m_dObs.size())) ResizeObservationArrays(m_nObs + 1);
        int k = m_nObs;
        m_strTargets[k] = o.name;
        m_cObsType[k] = o.type;
        // An azimuth of exactly 0 is stored as 1e-6 in the file's unit.
        m_dObs[k] = check && o.type == 'A' && o.value == 0 ? 1e-6 : o.value;
        if (!check)
            SetGroupOnly(k, o.values, o.group, defaultGroup, o.a, o.b);
        else if (!SetGroupAndSigma(k, o.values, o.group, defaultGroup, o.a, o.b))
            return 0;
        ++m_nObs;
    }
    if (station >= 0) m_nLastObs[station] = m_nObs - 1;
    for (int p = 0; p < m_nPoint; ++p) {
        if (m_nLastObs[p] >= m_nFirstObs[p]) continue;
        m_nFirstObs[p] = -1;
        m_nLastObs[p] = -2;
    }
    return 1;
}

// Closes the previous station's run and opens one for the named station: a
// known point keeps its index, any other name becomes the next point.
int CRead::StartStation(const std::string& name, int previous,
                        const std::unordered_map<std::string, int>& known) {
    if (previous >= 0) m_nLastObs[previous] = m_nObs - 1;
    int station;
    if (auto it = known.find(name); it != known.end()) {
        station = it->second;
    } else {
        if (m_nPoint >= static_cast<int>(m_strNames.size())) ResizePointArrays(m_nPoint + 1);
        station = m_nPoint++;
        m_strNames[station] = name;
    }
    // Until its first observation the station owns none, so a station line
    // followed directly by another never claims the next one's observations.
    m_nFirstObs[station] = m_nObs;
    m_nLastObs[station] = -2;
    return station;
}

// The observation's precision group and a-priori sigma from the number of
// values on its line. A group that would have to be looked up but does not
// exist makes the line invalid; a distance (or a four-value azimuth) whose
// group is below 1 has no a-priori error (sigma 0).
int CRead::SetGroupAndSigma(int k, int values, int group, int defaultGroup, float a, float b) {
    char type = m_cObsType[k];
    double metres = m_dObs[k];
    int used = values == 3 ? defaultGroup : group;
    bool lookup = values <= 4 && !(used < 1 && (type == 'S' || (type == 'A' && values == 4)));
    if (lookup && (used < 1 || used > m_nGroup)) {
        ShowApplicationMessage(vemo::FormatText("%d行存在无效的数据格式!", m_nLine));
        return 0;
    }
    double sigma = 0;  // arc seconds for L and A, centimetres for S
    int stored = 0;
    if (lookup) {
        stored = used;
        sigma = type == 'S' ? DistanceSigma(m_nDistWeightType, m_fDistA[used - 1],
                                            m_fDistB[used - 1], metres)
                            : m_fDirSigma[used - 1];
    } else if (values >= 5) {
        stored = type == 'S' && group > 0 ? group : 0;
        sigma = type == 'S' && values == 6 ? DistanceSigma(m_nDistWeightType, a, b, metres) : a;
    }
    if (!std::isfinite(sigma)) {
        ReportLineError();
        return 0;
    }
    m_nObsGroup[k] = stored;
    m_dSigma[k] = sigma;
    return 1;
}

// The ordering writes the line again, so the values are kept as written.
void CRead::SetGroupOnly(int k, int values, int group, int defaultGroup, float a, float b) {
    bool distance = m_cObsType[k] == 'S';
    m_fObsA[k] = values >= 5 ? a : kAbsent;
    m_fObsB[k] = values >= 6 && distance ? b : kAbsent;
    if (values == 3)
        m_nObsGroup[k] = defaultGroup;
    else if (values == 4 || distance)
        m_nObsGroup[k] = group;
    else
        m_nObsGroup[k] = 0;
}

// The first two sections of a plane observation file: the a-priori precision
// groups and the known points.
#include <cmath>
#include <unordered_set>

#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/SplitString.h"

int CRead::ReadHeader() {
    m_nKnown = 0;
    m_nGroup = 0;
    m_fDirSigma.clear();
    m_fDistA.clear();
    m_fDistB.clear();
    m_strKnownNames.clear();
    m_dKnownX.clear();
    m_dKnownY.clear();
    return ReadPrecisionGroups() && ReadKnownPoints();
}

// The next line of the first two sections and its number of words; the file
// must not end inside them (-1 after the message).
int CRead::NextHeaderLine(std::string_view& line) {
    if (NextDataLine(line)) return CountWords(line);
    ReportLineError();
    return -1;
}

// One group a line: direction sigma, A, B, and on any line but the first a
// fourth integer that is read and ignored. The first later line of three
// words begins the known points.
int CRead::ReadPrecisionGroups() {
    std::string_view line;
    for (;;) {
        size_t start = m_file.Tell();
        int words = NextHeaderLine(line);
        if (words < 0) return 0;
        if (words == 3 && m_nLine != 1) {
            m_file.Seek(start);
            break;
        }
        if (!AddPrecisionGroup(line, words)) return 0;
    }
    return FinishPrecisionGroups();
}

int CRead::AddPrecisionGroup(std::string_view line, int words) {
    vemo::CLineScanner scan(line);
    float dir = 0, a = 0, b = 0;
    int ignored = 0;
    bool ok = (words == 3 || words == 4) && scan.Float(dir) && scan.Float(a) && scan.Float(b) &&
              (words == 3 || scan.Int(ignored));
    if (!ok || !std::isfinite(dir) || !std::isfinite(a) || !std::isfinite(b)) {
        ReportLineError();
        return 0;
    }
    m_fDirSigma.push_back(dir);
    m_fDistA.push_back(a);
    m_fDistB.push_back(b);
    ++m_nGroup;
    return 1;
}

int CRead::FinishPrecisionGroups() {
    if (m_nGroup == 0) {
        vemo::ShowMessage("没有先验精度!", kReadPlaneCaption);
        return 0;
    }
    if (vemo::AppSettings().m_nAngleUnitType == 2)
        for (float& sigma : m_fDirSigma) sigma *= 0.324f;  // centesimal to arc seconds
    return 1;
}

// Name, X and Y in metres; the first line of one or two words begins the
// stations.
int CRead::ReadKnownPoints() {
    std::unordered_set<std::string> seen;
    std::string_view line;
    for (;;) {
        size_t start = m_file.Tell();
        int words = NextHeaderLine(line);
        if (words < 0) return 0;
        if (words == 1 || words == 2) {
            m_file.Seek(start);
            return 1;
        }
        vemo::CLineScanner scan(line);
        std::string name;
        double x = 0, y = 0;
        if (!(scan.Word(name) && scan.Double(x) && scan.Double(y)) || !std::isfinite(x) ||
            !std::isfinite(y)) {
            ReportLineError();
            return 0;
        }
        name = vemo::ToUpperAscii(vemo::Trim(name));
        if (!seen.insert(name).second) {
            vemo::ShowMessage(vemo::FormatText("已知点%s坐标重复输入!", name.c_str()),
                              kReadPlaneCaption);
            return 0;
        }
        m_strKnownNames.push_back(name);
        m_dKnownX.push_back(x);
        m_dKnownY.push_back(y);
        ++m_nKnown;
    }
}

// Reading a free plane network: the .XY0 file of approximate coordinates and
// datum weights, then the observation file, whose stations and targets must
// all be .XY0 points.
#include "vemowin/data/ReadFree.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/SplitString.h"

CReadFree readPlaneFree;

namespace {

void ShowApplicationMessage(const std::string& text) {
    vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Warning);
}

// why: what was wrong, when more than the data; text: the line as read.
void ReportApproxLineError(const std::string& path, int line, const std::string& why,
                           const std::string& text) {
    ShowApplicationMessage(vemo::FormatText("近似坐标文件'%s'第 %d 行数据错误!%s\n%s", path.c_str(),
                                            line, why.c_str(), text.c_str()));
}

}  // namespace

std::string CReadFree::ApproxPath() const {
    return vemo::FindFileAnyCase(NetworkOf(m_strPath).Path(".XY0"));
}

int CReadFree::ReadData() {
    m_nDistWeightType = vemo::AppSettings().m_nDistanceWeightType;
    if (!OpenFile()) return 0;
    vemo::WaitCursor wait;
    int ok = 0;
    try {
        if (ReadApproxXY()) {
            m_nLine = 0;
            ok = ReadHeader() && ReadObservations();
        }
    } catch (const std::bad_alloc&) {
        vemo::ShowMessage("内存不足!", kReadPlaneCaption);
        ok = 0;
    }
    m_file = vemo::CTextReader();  // closed once, whatever the outcome
    if (!ok || !CheckPoints()) return 0;
    ConvertAnglesToRadians();
    ReduceDirectionsToFirst();
    return 1;
}

int CReadFree::ReadApproxXY() {
    const std::string path = ApproxPath();
    vemo::CTextReader xy0;
    if (!xy0.Open(path)) {
        if (xy0.BadLine()) {
            ReportApproxLineError(path, xy0.BadLine(), "", "");
            return 0;
        }
        ShowApplicationMessage(vemo::FormatText("打开近似坐标文件:%s错误!", path.c_str()));
        ShowApplicationMessage("没有秩亏自由平面网用近似坐标文件!");
        return 0;
    }
    m_nPoint = 0;
    m_strNames.clear();
    m_dX.clear();
    m_dY.clear();
    m_fDatumWeight.clear();
    std::string text;
    while (xy0.ReadDataLine(text))
        if (!StoreApproxPoint(text, xy0.LineNumber(), path)) return 0;
    return ReduceToMean(path);
}

// Name, X, Y and the optional datum weight (its absolute value); words after
// the fourth are ignored. A line without X or Y, a word that is no number
// and a name given twice are errors of that line.
int CReadFree::StoreApproxPoint(const std::string& text, int line, const std::string& path) {
    std::vector<std::string> words;
    const int count = SplitString(text, words, ' ');
    double x = 0, y = 0, w = 1.0;
    const std::string name = vemo::ToUpperAscii(vemo::Trim(words[0]));
    bool ok = count >= 3 && vemo::ParseFiniteNumber(words[1], x) &&
              vemo::ParseFiniteNumber(words[2], y) &&
              (count == 3 || vemo::ParseFiniteNumber(words[3], w));
    std::string why;
    if (ok)
        for (int k = 0; k < m_nPoint && ok; ++k)
            if (m_strNames[k] == name)
                ok = false, why = vemo::FormatText("\n点%s重复输入!", name.c_str());
    if (!ok) {
        ReportApproxLineError(path, line, why, text);
        return 0;
    }
    m_strNames.push_back(name);
    m_dX.push_back(x);
    m_dY.push_back(y);
    m_fDatumWeight.push_back(static_cast<float>(std::fabs(w)));
    ++m_nPoint;
    return 1;
}

int CReadFree::ReduceToMean(const std::string& path) {
    double sx = 0, sy = 0;
    int weighted = 0;
    for (int p = 0; p < m_nPoint; ++p) {
        if (!(m_fDatumWeight[p] > 0)) continue;
        sx += m_dX[p], sy += m_dY[p];
        ++weighted;
    }
    if (weighted == 0) {
        ShowApplicationMessage(vemo::FormatText(
            "近似坐标文件'%s'中没有基准权大于0的点, 自由网没有基准, 无法平差!", path.c_str()));
        return 0;
    }
    m_dMeanX = sx / weighted;
    m_dMeanY = sy / weighted;
    for (int p = 0; p < m_nPoint; ++p) m_dX[p] -= m_dMeanX, m_dY[p] -= m_dMeanY;
    return 1;
}

// Precision groups of three or four numbers in any order of lines, lines of
// two words skipped; the first line of one word is the first station.
int CReadFree::ReadHeader() {
    m_nKnown = 0;
    m_nGroup = 0;
    m_fDirSigma.clear();
    m_fDistA.clear();
    m_fDistB.clear();
    std::string_view line;
    for (;;) {
        const size_t start = m_file.Tell();
        const int words = NextHeaderLine(line);
        if (words < 0) return 0;
        if (words == 1) {
            m_file.Seek(start);
            break;
        }
        if (words == 2) continue;
        if (!AddPrecisionGroup(line, words)) return 0;
    }
    return FinishPrecisionGroups();
}

// The plane reader's observation section with every .XY0 point standing in
// as a known station: a station line naming any other point is refused, and
// the .XY0 points with their coordinates stay the record's points.
int CReadFree::ReadObservations() {
    const int points = m_nPoint;
    const std::vector<std::string> names = m_strNames;
    const std::vector<double> x = m_dX, y = m_dY;
    m_nKnown = points;
    m_strKnownNames = names;
    const int ok = ReadObservationSection(true);
    m_nKnown = 0;
    m_strKnownNames.clear();
    if (!ok) return 0;
    if (m_nPoint > points) {
        ShowApplicationMessage(
            vemo::FormatText("观测值中点:%s在近似坐标中不存在!", m_strNames[points].c_str()));
        return 0;
    }
    m_nPoint = points;
    ResizePointArrays(points);
    m_strNames = names;
    m_dX = x;
    m_dY = y;
    return 1;
}

int CReadFree::CheckPoints() {
    std::unordered_map<std::string, int> index;
    for (int p = 0; p < m_nPoint; ++p) {
        m_strNames[p] = vemo::ToUpperAscii(m_strNames[p]);
        index.emplace(m_strNames[p], p);
    }
    for (int k = 0; k < m_nObs; ++k) {
        m_strTargets[k] = vemo::ToUpperAscii(m_strTargets[k]);
        auto it = index.find(m_strTargets[k]);
        m_nTarget[k] = it == index.end() ? -1 : it->second;
    }
    for (int k = 0; k < m_nObs; ++k) {
        if (m_nTarget[k] >= 0) continue;
        ShowApplicationMessage(
            vemo::FormatText("点:%s在近似坐标文件中不存在!", m_strTargets[k].c_str()));
        return 0;
    }
    return 1;
}

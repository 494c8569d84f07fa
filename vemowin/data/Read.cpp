// Choosing a plane observation file and reading it into the plane record:
// the steps after the file's sections are read (targets, the known-to-known
// check, radians, directions reduced to each station's first).
#include "vemowin/data/Read.h"

#include <new>

#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/DataFile.h"

int CRead::SelectDataFile(const char* path) {
    return ChooseDataFile(path, "输入平面观测文件 VEMO-PLORIN", {"平面观测文件(*.IN2)", "*.IN2"},
                          m_strPath);
}

int CRead::ReadData() {
    m_nDistWeightType = vemo::AppSettings().m_nDistanceWeightType;
    int ok = 0;
    try {
        ok = ReadFile();
    } catch (const std::bad_alloc&) {
        vemo::ShowMessage("内存不足!", kReadPlaneCaption);
    }
    m_file = vemo::CTextReader();  // closes the file and frees its lines
    if (!ok || !ResolveTargets() || !CheckKnownToKnown()) return 0;
    ConvertAnglesToRadians();
    ReduceDirectionsToFirst();
    return 1;
}

// The file's three sections, with the wait cursor shown while they are read.
int CRead::OpenFile() {
    if (m_file.Open(m_strPath)) return 1;
    m_nLine = m_file.BadLine();
    if (m_nLine)
        ReportLineError();
    else
        ReportOpenError();
    return 0;
}

int CRead::ReadFile() {
    if (!OpenFile()) return 0;
    vemo::WaitCursor wait;
    m_nLine = 0;
    return ReadHeader() && ReadObservations();
}

// Azimuths and distances between two known points contradict the fixed
// coordinates; every one is reported before the read fails. Directions
// between known points are allowed.
int CRead::CheckKnownToKnown() {
    bool found = false;
    for (int p = 0; p < m_nKnown; ++p) {
        if (!IsStation(p)) continue;
        for (int k = m_nFirstObs[p]; k <= m_nLastObs[p]; ++k) {
            if (m_nTarget[k] >= m_nKnown || m_cObsType[k] == 'L') continue;
            const char* format = m_cObsType[k] == 'A' ? "已知点'%s'到已知点'%s'上有方位角观测值!"
                                                      : "已知点'%s'到已知点'%s'上有边长观测值!";
            vemo::ShowMessage(
                vemo::FormatText(format, m_strNames[p].c_str(), m_strTargets[k].c_str()),
                vemo::kAppTitle, vemo::MsgIcon::Warning);
            found = true;
        }
    }
    return found ? 0 : 1;
}

void CRead::ConvertAnglesToRadians() {
    bool degrees = vemo::AppSettings().m_nAngleUnitType == 1;
    for (int k = 0; k < m_nObs; ++k)
        if (m_cObsType[k] != 'S')
            m_dObs[k] = degrees ? DmsToRadian(m_dObs[k]) : gDmsToRadian(m_dObs[k]);
}

// Each station's directions become angles from its first direction; they are
// not brought into 0..2π, so a direction left of the first is negative.
void CRead::ReduceDirectionsToFirst() {
    for (int p = 0; p < m_nPoint; ++p) {
        if (!IsStation(p)) continue;
        int first = -1;
        for (int k = m_nFirstObs[p]; k <= m_nLastObs[p] && first < 0; ++k)
            if (m_cObsType[k] == 'L') first = k;
        if (first < 0) continue;
        double zero = m_dObs[first];
        for (int k = m_nFirstObs[p]; k <= m_nLastObs[p]; ++k)
            if (m_cObsType[k] == 'L') m_dObs[k] -= zero;
    }
}

void CRead::ReportLineError() {
    vemo::ShowMessage(vemo::FormatText("在第 %d 行读取数据错误!", m_nLine), kReadPlaneCaption);
}

void CRead::ReportOpenError() {
    vemo::ShowMessage(vemo::FormatText("打开文件:%s出错!", m_strPath.c_str()), kReadPlaneCaption);
}

bool CRead::NextDataLine(std::string_view& line) {
    while (m_file.ReadLine(line)) {
        m_nLine = m_file.LineNumber();
        line = line.substr(0, line.find('\0'));  // C-string end
        if (vemo::IsBlankLine(line)) continue;
        line = vemo::BlankCommas(line, m_lineCopy);
        return true;
    }
    return false;
}

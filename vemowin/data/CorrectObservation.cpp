/*
 * Reduces a record's observations in stages: the point file is read and its plane coordinates are
 * converted to latitude and longitude, then optional centring and the station-by-station reduction
 * work on a copy of the observations. The copy is written back only if no stage gave a warning.
 * Reading shows its own messages, whereas centring and reduction hand their text back, so that the
 * entry function shows it in one place.
 */
#include "vemowin/data/CorrectObservation.h"

#include <cmath>

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/GaussKruger.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/ObservationReduction.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReductionInput.h"

namespace {

constexpr const char* kCaption = "观测值概算 VEMO-PLORIN";
constexpr const char* kFormatError = "概算用文件格式错:参数不足!";

// Returns the failure code of CorrectObservation, so a caller can show the message and leave in
// one statement.
int Warn(const std::string& text) {
    vemo::ShowMessage(text, kCaption, vemo::MsgIcon::Warning);
    return -1;
}

// Reads the .xyh file into points with their latitude and longitude; false
// after a warning.
bool ReadPoints(vemo::Progress& progress, const CRead& record, const std::string& path,
                std::vector<CReductionPoint>& points) {
    const auto& settings = vemo::AppSettings();
    ReductionRead read;
    {
        // The inner block destroys the progress scope before any of the warnings below is shown.
        vemo::ProgressScope scope(progress, kCaption, 0, record.m_nPoint - 1);
        int lines = 0;
        read = ReadReductionPoints(path, record, settings.m_dXConstant, settings.m_dYConstant,
                                   points, [&] { scope.Advance(++lines); });
    }
    if (read == ReductionRead::OpenFailed) {
        OpenFileError(path);
        return false;
    }
    if (read == ReductionRead::Malformed) {
        Warn(kFormatError);
        return false;
    }
    double a0, a2, a4, a6, a8;
    // The coefficients depend only on the ellipsoid, so one computation serves all points.
    ComputeMeridianArcCoefficients(a0, a2, a4, a6, a8);
    for (int i = 0; i < record.m_nPoint; ++i) {
        CReductionPoint& p = points[i];
        GaussXYToBL(p.x, p.y, p.B, p.L, a0, a2, a4, a6, a8);
        // Coordinates for which the projection series give infinity or NaN are stopped here,
        // before they can spread into the observations. Points and names share the index i.
        if (std::isfinite(p.B) && std::isfinite(p.L)) continue;
        Warn(vemo::FormatText("概算用文件中点%s的坐标超出投影范围!", record.m_strNames[i].c_str()));
        return false;
    }
    return true;
}

// Centring by the .ct file when there is one; an empty string when done.
std::string Centre(const CRead& record, const CNetworkFiles& files,
                   const std::vector<CReductionPoint>& points, std::vector<double>& obs) {
    const std::string path = vemo::FindFileAnyCase(files.Path(".ct"));
    // A missing centring file is no error: the empty result lets the reduction go on with the
    // observations as they are.
    if (!vemo::FileExists(path)) return {};
    std::vector<CCentringLine> lines;
    switch (ReadCentringLines(path, record, lines)) {
        case ReductionRead::OpenFailed:
            return vemo::FormatText("打开文件'%s'出错!", path.c_str());
        case ReductionRead::Malformed:
            return kFormatError;
        case ReductionRead::Ok:
            break;
    }
    // Stopping at a warning may leave obs partly centred, which is harmless to the record because
    // obs is the caller's copy.
    for (const CCentringLine& line : lines) {
        std::string warning = ApplyCentring(record, points, line, obs);
        if (!warning.empty()) return warning;
    }
    return {};
}

std::string Reduce(vemo::Progress& progress, const CRead& record,
                   const std::vector<CReductionPoint>& points, std::vector<double>& obs) {
    vemo::ProgressScope scope(progress, kCaption, 0, record.m_nPoint - 1);
    const CRead& r = record;
    for (int i = 0; i < r.m_nPoint; ++i) {
        std::string warning = ReduceStation(r, points, i, obs);
        if (!warning.empty()) return warning;
        // For a point that is not a station the condition fails at once, and its observation range
        // is not read. For a station the range includes m_nLastObs, and it is checked only after
        // ReduceStation has run on it.
        for (int j = r.IsStation(i) ? r.m_nFirstObs[i] : 0; r.IsStation(i) && j <= r.m_nLastObs[i];
             ++j)
            if (!std::isfinite(obs[j]))
                return vemo::FormatText("测站%s到点%s的观测值概算结果无效!",
                                        r.m_strNames[i].c_str(), r.m_strTargets[j].c_str());
        scope.Advance(i);
    }
    return {};
}

}  // namespace

int CorrectObservation(vemo::Progress& progress, CRead& record, const CNetworkFiles& files) {
    const std::string xyh = vemo::FindFileAnyCase(files.Path(".xyh"));
    if (!vemo::FileExists(xyh))
        return Warn(vemo::FormatText("概算用文件:%s.xyh不存在!", files.netName.c_str()));

    std::vector<CReductionPoint> points;
    if (!ReadPoints(progress, record, xyh, points)) return -1;

    // Work on a copy: the record changes only after every step succeeded.
    std::vector<double> obs(record.m_dObs.begin(), record.m_dObs.begin() + record.m_nObs);
    std::string warning = Centre(record, files, points, obs);
    // Reduction builds on the centred values, so it must come second. It is skipped after a
    // centring warning, so the user sees one message at most.
    if (warning.empty()) warning = Reduce(progress, record, points, obs);
    if (!warning.empty()) return Warn(warning);
    // Only the first m_nObs values were copied out, so any further elements of m_dObs keep their
    // contents.
    std::copy(obs.begin(), obs.end(), record.m_dObs.begin());
    return 1;
}

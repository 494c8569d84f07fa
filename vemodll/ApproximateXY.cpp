// Approximate plane coordinates of every point of the record handed over by
// SetPathAndReaddataObject: from the user's .XY0 file when it covers every
// point, otherwise built outward from the known points.
#include <array>
#include <new>
#include <vector>

#include "platform/Paths.h"
#include "platform/TextFormat.h"
#include "vemodll/ApproxBuild.h"
#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxFiles.h"
#include "vemodll/ApproxProgress.h"
#include "vemodll/ApproxState.h"
#include "vemodll/Progress.h"

using namespace vemo::approx;

namespace {

// Sizes X, Y and the status to one element per point.
int AllocatePointArrays() {
    CPlaneRecord& r = Record();
    try {
        r.m_dX.resize(r.m_nPoint);
        r.m_dY.resize(r.m_nPoint);
        nPointStatus.resize(r.m_nPoint);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        r.m_dX.clear();
        r.m_dY.clear();
        nPointStatus.clear();
        return 0;
    }
    return 1;
}

void StartFromKnownPoints() {
    CPlaneRecord& r = Record();
    for (int i = 0; i < r.m_nPoint; ++i) {
        r.m_dX[i] = r.m_dY[i] = 0.0;
        nPointStatus[i] = kUnplaced;
    }
    for (int i = 0; i < r.m_nKnown; ++i) {
        r.m_dX[i] = r.m_dKnownX[i];
        r.m_dY[i] = r.m_dKnownY[i];
        nPointStatus[i] = 0;
    }
}

enum class Outcome { Continue, AllFromFile, Failed };

// What a run ends in; the exported function reports it as 1, -1 or 0.
enum class Result { AllFromFile = 1, Computed = -1, Failed = 0 };

// Offers the .XY0 file and takes the coordinates of the points it names.
Outcome UseApproxFile() {
    const std::string path = vemo::FindFileAnyCase(strReaddataPath + strReaddataName + ".XY0");
    if (!vemo::FileExists(path)) return Outcome::Continue;
    const std::string question = vemo::FormatText("发现控制网%s的近似坐标\n文件%s,利用它?",
                                                  strReaddataName.c_str(), path.c_str());
    if (vemo::ShowMessage(question, kApproxCaption, vemo::MsgIcon::Question,
                          vemo::MsgButtons::YesNo) != vemo::MsgAnswer::Yes)
        return Outcome::Continue;

    std::vector<ApproxLine> lines;
    int errorLine = 0;
    const FileRead read = ReadApproxFile(path, lines, errorLine);
    if (!ReportFileRead(read, path, errorLine)) return Outcome::Failed;
    const NameIndex names = IndexPointNames();
    CPlaneRecord& r = Record();
    for (const ApproxLine& line : lines) {
        const auto found = names.find(line.name);
        if (found == names.end() || nPointStatus[found->second] >= 0) continue;
        r.m_dX[found->second] = line.x;
        r.m_dY[found->second] = line.y;
        nPointStatus[found->second] = 0;
    }
    return EveryPointIn(0) ? Outcome::AllFromFile : Outcome::Continue;
}

// The triangles of the user's .net file; the file is optional.
bool ReadTriangles(std::vector<std::array<int, 3>>& triangles) {
    const std::string path = vemo::FindFileAnyCase(strReaddataPath + strReaddataName + ".net");
    if (!vemo::FileExists(path)) return true;
    int errorLine = 0;
    const FileRead read = ReadTriangleFile(path, IndexPointNames(), triangles, errorLine);
    return ReportFileRead(read, path, errorLine);
}

Result CalculateWithStatus(vemo::Progress& progress) {
    StartFromKnownPoints();
    switch (UseApproxFile()) {
        case Outcome::AllFromFile:
            return Result::AllFromFile;
        case Outcome::Failed:
            return Result::Failed;
        case Outcome::Continue:
            break;
    }
    std::vector<std::array<int, 3>> triangles;
    if (!ReadTriangles(triangles)) return Result::Failed;
    vemo::ProgressScope phase(progress, "计算近似坐标 VEMO-PLORIN", 0, Record().m_nPoint);
    const CProgressPhase shown(&phase);
    return BuildCoordinates(triangles) ? Result::Computed : Result::Failed;
}

}  // namespace

void SetPathAndReaddataObject(const std::string& path, const std::string& name,
                              CPlaneRecord* record) {
    strReaddataPath = path;
    strReaddataName = name;
    pReaddataObject = record;
}

int CalculateApproximateXY(bool useDistanceIntersection) {
    return CalculateApproximateXY(useDistanceIntersection, vemo::SilentProgress());
}

int CalculateApproximateXY(bool useDistanceIntersection, vemo::Progress& progress) {
    if (!pReaddataObject) return 0;  // no record handed over
    bUseDistanceIntersect = useDistanceIntersection;
    vemo::WaitCursor wait;
    if (!AllocatePointArrays()) return 0;
    Result result = Result::Failed;
    try {
        IndexIncoming();
        result = CalculateWithStatus(progress);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        result = Result::Failed;
    } catch (const Cancelled&) {
        result = Result::Failed;  // the user stopped it: nothing more to say
    }
    nPointStatus.clear();
    ClearIncoming();
    return static_cast<int>(result);
}

std::vector<std::string> ContradictedObservations(CPlaneRecord& record) {
    // The check reads the state of a run; it is set up for this record and
    // put back as it was.
    CPlaneRecord* const previous = pReaddataObject;
    pReaddataObject = &record;
    std::vector<int> status(record.m_nPoint, 0);
    nPointStatus.swap(status);
    std::vector<std::string> lines;
    IndexIncoming();
    for (const Disagreement& d : FindDisagreements(Tolerance::Final)) lines.push_back(d.text);
    ClearIncoming();
    nPointStatus.swap(status);
    pReaddataObject = previous;
    return lines;
}

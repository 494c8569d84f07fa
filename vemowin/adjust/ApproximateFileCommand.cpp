/*
 * Turns the plane network the user picks into a text file with one line of approximate coordinates
 * per point, adding a height where the levelling file of the same network yields one. The steps
 * share the global records: readPlane is read, handed over for the computation and then holds the
 * resulting X and Y, while readLevel serves only as the source of heights. Without heights the
 * output is still written; a failure in the plane steps or in writing ends the run without a path.
 */
#include "vemowin/adjust/ApproximateFileCommand.h"

#include <unordered_map>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"

namespace {

void Warn(const char* text) {
    vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Warning);
}

// Approximate heights by point name from the network's levelling file; empty
// (after telling the user) when there are none. The levelling report of the
// network is neither created nor touched.
std::unordered_map<std::string, double> ApproximateHeights() {
    std::unordered_map<std::string, double> heights;
    std::string path = vemo::FindFileAnyCase(
        vemo::FormatText("%s%s.in1", strDataPath.c_str(), strNetName.c_str()));
    if (vemo::FileExists(path)) {
        // Setting the path directly, instead of calling SelectDataFile, reads the levelling file
        // without asking the user for it.
        readLevel.m_strPath = path;
        if (readLevel.ReadData()) {
            if (CLevelAdjust::CalculateApproximateHeights(readLevel)) {
                // emplace keeps the first height when a name occurs twice.
                for (int p = 0; p < readLevel.m_nPoint; ++p)
                    heights.emplace(readLevel.m_strNames[p], readLevel.m_dHeight[p]);
                return heights;
            }
            // Control falls through from here, so the user also gets the warning below that only
            // plane coordinates are written.
            Warn("计算近似高程失败!");
        }
    }
    Warn("没有近似高程，只输出平面近似坐标。");
    return heights;
}

}  // namespace

std::optional<std::string> RunMakeApproximateFile(vemo::Progress& progress) {
    if (!readPlane.SelectDataFile("") || !readPlane.ReadData()) return std::nullopt;
    // Must come before the computation, which works on the record handed over here and fills its
    // m_dX and m_dY.
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    // A failure is told by the computation itself, which names why.
    if (CalculateApproximateXY(vemo::AppSettings().m_bUseDistanceIntersect != 0, progress) == 0)
        return std::nullopt;
    std::unordered_map<std::string, double> heights = ApproximateHeights();

    std::string path = vemo::FormatText("%s%s.xyh", strDataPath.c_str(), strNetName.c_str());
    vemo::CTextWriter out;
    if (!out.Open(path)) {
        OpenFileError(out);
        return std::nullopt;
    }
    for (int p = 0; p < readPlane.m_nPoint; ++p) {
        const std::string& name = readPlane.m_strNames[p];
        // Points are matched by exact name because p indexes the plane record, not the levelling
        // one.
        auto height = heights.find(name);
        if (height != heights.end())
            out.Printf("%20s   %15.3f   %15.3f   %10.3f\n", name.c_str(), readPlane.m_dX[p],
                       readPlane.m_dY[p], height->second);
        else
            out.Printf("%20s   %15.3f   %15.3f\n", name.c_str(), readPlane.m_dX[p],
                       readPlane.m_dY[p]);
    }
    if (!out.Close()) {
        WriteFileError(out);
        return std::nullopt;
    }
    return path;
}

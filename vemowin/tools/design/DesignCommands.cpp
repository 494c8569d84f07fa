/*
 * Runs the design commands by joining a file choice to the code that does the work. The simulation
 * commands take a scheme from the user, derive the result's path from the scheme's name, and
 * return that path only after the step that writes it has succeeded. Any nullopt along the way
 * ends the command. The commands share strDataPath, the folder in which the file dialog opens.
 */
#include "vemowin/tools/design/DesignCommands.h"

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "vemowin/data/DataFile.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/convert/ConvertParams.h"
#include "vemowin/tools/design/DesignSchemes.h"
#include "vemowin/tools/design/RandomNumbers.h"
#include "vemowin/tools/design/SimulateObservation.h"

namespace vemo {
namespace {

// Cancel returns the dialog's empty result unchanged, and a file that fails CheckDataFile gives
// the same nullopt, so callers test only once.
std::optional<std::string> ChooseScheme(const std::string& title, FileFilter filter) {
    auto path = Platform().OpenFileDialog(title, {std::move(filter), {"所有文件(*.*)", "*.*"}},
                                          strDataPath);
    if (path && !CheckDataFile(*path)) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::string> RunGenerateRandomNumbers(Progress&, int parameter, int count) {
    CRandomGenerator generator;
    auto path = generator.Generate(parameter, count);
    if (path) Platform().OpenDocumentFile(*path);
    return path;
}

std::optional<std::string> RunSimulatePlaneObservations(Progress&) {
    auto fa2 = ChooseScheme("打开", {"初始观测文件(*.FA2)", "*.FA2"});
    if (!fa2) return std::nullopt;
    const std::string base = DirectoryOf(*fa2) + TitleOf(*fa2);
    // The simulation is given just the base name, so the .ob2 plan has to be written beside the
    // scheme first.
    if (!ConvertSchemeToOb(*fa2, base + ".ob2")) return std::nullopt;
    // Set only once the conversion has worked; a failed scheme leaves the folder as it was.
    strDataPath = DirectoryOf(*fa2);
    CSimulateObservation simulation;
    if (!simulation.SimulatePlaneObservations(base)) return std::nullopt;
    return base + ".in2";
}

std::optional<std::string> RunSimulateLevelObservations(Progress&) {
    auto ob1 = ChooseScheme("输入高程网模拟方案文件名", {"高程网模拟方案文件(*.ob1)", "*.ob1"});
    if (!ob1) return std::nullopt;
    const std::string base = StripFileExtension(*ob1);
    CSimulateObservation simulation;
    if (!simulation.SimulateLevelObservations(base)) return std::nullopt;
    return base + ".in1";
}

std::optional<std::string> RunSimulateGpsObservations(Progress&) {
    auto gfa = ChooseScheme("打开", {"初始观测文件(*.GFA)", "*.GFA"});
    if (!gfa) return std::nullopt;
    // A scheme net.GFA gives net_GPS.IN2, which keeps it apart from the net.in2 that the plane
    // command returns.
    const std::string in2 = DirectoryOf(*gfa) + TitleOf(*gfa) + "_GPS.IN2";
    if (!SimulateGpsObservations(*gfa, in2)) return std::nullopt;
    return in2;
}

std::optional<std::string> RunGenerateSimulatedNet(Progress&, const CSimulateNetParams& params) {
    return CreateSimulatedNet(params, strDataPath);
}

std::vector<std::string> RunPlaneOptimizeDesign(Progress& progress,
                                                const OptimizeDesignDialog& dialog) {
    return PlaneOptimizeDesign(progress, readPlane, AppSettings(), dialog);
}

}  // namespace vemo

// The commands of the 设计 menu below the window. Each chooses its input
// through the platform, writes its result whole and returns the path to
// show; nullopt on Cancel or after the reason was shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/tools/design/OptimizeDesign.h"
#include "vemowin/tools/design/SimulateNet.h"

namespace vemo {

// 生成标准随机数: writes "random.dat" and shows it in the text editor.
std::optional<std::string> RunGenerateRandomNumbers(Progress& progress, int parameter, int count);
// 生成观测值文件 > 平面网: a .FA2 scheme → its .ob2 plan → simulated .in2.
std::optional<std::string> RunSimulatePlaneObservations(Progress& progress);
// 生成观测值文件 > 高程网: a .ob1 plan → simulated .in1.
std::optional<std::string> RunSimulateLevelObservations(Progress& progress);
// 生成观测值文件 > GPS网: a .GFA scheme → "<name>_GPS.IN2".
std::optional<std::string> RunSimulateGpsObservations(Progress& progress);
// 生成平面模拟网 with the dialog's values.
std::optional<std::string> RunGenerateSimulatedNet(Progress& progress,
                                                   const CSimulateNetParams& params);
// 平面网优化设计 on the plane record and the program's options, each cycle
// asked through dialog: the files to show when the user ends the design.
std::vector<std::string> RunPlaneOptimizeDesign(Progress& progress,
                                                const OptimizeDesignDialog& dialog);

}  // namespace vemo

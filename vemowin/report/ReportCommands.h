// The report commands of the 报表 menu: choose the result file, build the
// document, save it next to the file and hand it to the user.
#pragma once

#include <optional>
#include <string>

#include "vemowin/report/ReportProgress.h"

namespace vemo {

// 报表 > 平差结果 > 平面网: the path of the saved document, or nullopt after
// Cancel or a message.
std::optional<std::string> RunPlaneResultReport(IReportProgress& progress);
// 报表 > 平差结果 > 高程网.
std::optional<std::string> RunLevelResultReport(IReportProgress& progress);
// 报表 > 原始观测值 > 平面高程网: the record book of a plane field book (.PG0).
std::optional<std::string> RunPlaneFieldBookReport(IReportProgress& progress);
// 报表 > 原始观测值 > 高程网: the record book of a levelling field book (.SZ0).
std::optional<std::string> RunLevelFieldBookReport(IReportProgress& progress);

}  // namespace vemo

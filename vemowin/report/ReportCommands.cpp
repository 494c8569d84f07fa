/*
 * Runs the four report commands through one shared template. Each command supplies only its report
 * class, dialog title and file filter; RunReport lets the user choose a file, constructs the
 * report and returns what its CreateReport returns. An empty result therefore means either that no
 * usable file was chosen or that the report itself gave none.
 */
#include "vemowin/report/ReportCommands.h"

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "vemowin/data/DataFile.h"
#include "vemowin/report/LevelFieldBookReport.h"
#include "vemowin/report/LevelResultReport.h"
#include "vemowin/report/PlaneFieldBookReport.h"
#include "vemowin/report/PlaneResultReport.h"

namespace vemo {
namespace {

// The result file to report on, from the folder last used for data; the
// data folder and network name stay as they are.
std::optional<std::string> ChooseResultFile(const char* title, const FileFilter& type) {
    // The current folder is the default for when the profile has no recent data path.
    std::string start = AppProfile().GetProfileString(profile::kAdjustOption,
                                                      profile::kRecentDataPath, CurrentFolder());
    auto path = Platform().OpenFileDialog(title, {type, {"所有文件(*.*)", "*.*"}}, start);
    // The all-files filter lets the user pick any extension, so the choice still has to pass
    // CheckDataFile. The null test must come first, as the other two dereference path.
    if (!path || path->empty() || !CheckDataFile(*path)) return std::nullopt;
    return path;
}

// Builds the report from the result file the user chooses; args follow the
// progress into the report's constructor.
template <class Report, class... Args>
std::optional<std::string> RunReport(IReportProgress& progress, const char* title,
                                     const FileFilter& type, const Args&... args) {
    std::optional<std::string> path = ChooseResultFile(title, type);
    if (!path) return std::nullopt;
    // Created only after the dialog has closed, and declared before report so that it outlives it.
    WaitCursor wait;
    Report report(progress, args...);
    return report.CreateReport(*path);
}

}  // namespace

std::optional<std::string> RunPlaneResultReport(IReportProgress& progress) {
    return RunReport<CWordPlaneResultReport>(progress, "输入平面网平差结果文件 VEMO-PLORIN",
                                             {"平面网平差结果文件(*.OU2)", "*.OU2"});
}

std::optional<std::string> RunLevelResultReport(IReportProgress& progress) {
    // The settings travel through args to the constructor, behind progress; the other three
    // commands pass nothing extra.
    return RunReport<CWordLevelResultReport>(progress, "输入高程网平差结果文件 VEMO-PLORIN",
                                             {"高程网平差结果文件(*.OU1)", "*.OU1"}, AppSettings());
}

std::optional<std::string> RunPlaneFieldBookReport(IReportProgress& progress) {
    return RunReport<CWordPlaneFieldBookReport>(progress,
                                                "输入平面高程网原始观测值文件 VEMO-PLORIN",
                                                {"平面高程网原始观测值文件(*.PG0)", "*.PG0"});
}

std::optional<std::string> RunLevelFieldBookReport(IReportProgress& progress) {
    return RunReport<CWordLevelFieldBookReport>(progress, "输入高程网原始观测值文件 VEMO-PLORIN",
                                                {"高程网原始观测值文件(*.SZ0)", "*.SZ0"});
}

}  // namespace vemo

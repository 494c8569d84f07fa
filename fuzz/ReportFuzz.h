// The document reports' progress, unseen in the runs.
#pragma once

#include <string>

#include "vemowin/report/ReportCommands.h"

namespace vemo::fuzz {

struct QuietReportProgress : IReportProgress {
    void ShowProgress(int, const std::string&) override {}
};

}  // namespace vemo::fuzz

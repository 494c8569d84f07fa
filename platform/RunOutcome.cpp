/*
 * Sends a short report through a CResultSet with its companions marked absent; any other end goes
 * straight to discarding the writers.
 */
#include "platform/RunOutcome.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"

namespace vemo {

RunEnd RunEndOf(bool stoppedByUser, bool shortReport) {
    // Tested first: with both flags true the stop wins and nothing goes in place.
    if (stoppedByUser) return RunEnd::StoppedByUser;
    return shortReport ? RunEnd::ShortReport : RunEnd::Finished;
}

bool SettleRun(RunEnd end, const std::vector<CTextWriter*>& reports,
               const std::vector<std::string>& companions) {
    bool placed = false;
    if (end == RunEnd::ShortReport) {
        CResultSet results;
        for (const std::string& path : companions) results.AddAbsent(path);
        // The first Add that fails ends all_of and skips PutInPlace, so no partial set goes in.
        placed = std::all_of(reports.begin(), reports.end(),
                             [&](CTextWriter* report) { return results.Add(*report); }) &&
                 results.PutInPlace();
        if (!results.Hidden().empty())
            ShowMessage(HiddenFilesText(results.Hidden()), kAppTitle, MsgIcon::Warning);
    }
    for (CTextWriter* report : reports) report->Discard();
    return placed;
}

}  // namespace vemo

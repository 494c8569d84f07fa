#include "platform/RunOutcome.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/Platform.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"

namespace vemo {

CRunWatch::CRunWatch() : m_exceptions(std::uncaught_exceptions()) {}

bool CRunWatch::Unwinding() const {
    return std::uncaught_exceptions() > m_exceptions;
}

RunEnd RunEndOf(const CRunWatch& watch, bool stoppedByUser, bool shortReport) {
    if (watch.Unwinding()) return RunEnd::Abandoned;
    if (stoppedByUser) return RunEnd::StoppedByUser;
    return shortReport ? RunEnd::ShortReport : RunEnd::Finished;
}

bool SettleRun(RunEnd end, const std::vector<CTextWriter*>& reports,
               const std::vector<std::string>& companions) noexcept {
    bool placed = false;
    if (end == RunEnd::ShortReport) {
        try {
            CResultSet results;
            for (const std::string& path : companions) results.AddAbsent(path);
            placed = std::all_of(reports.begin(), reports.end(),
                                 [&](CTextWriter* report) { return results.Add(*report); }) &&
                     results.PutInPlace();
            if (!results.Hidden().empty())
                ShowMessage(HiddenFilesText(results.Hidden()), kAppTitle, MsgIcon::Warning);
        } catch (const std::bad_alloc&) {
            placed = false;  // run from a destructor: the previous results stay
        }
    }
    for (CTextWriter* report : reports) report->Discard();
    return placed;
}

}  // namespace vemo

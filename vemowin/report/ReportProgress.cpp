/*
 * Clamps the percentage once, so bar and text agree: -1 gives 0 and "0%", 130 gives 100.
 */
#include "vemowin/report/ReportProgress.h"

#include <algorithm>

#include "platform/TextFormat.h"

namespace vemo {

void CReportProgressState::SetProgress(int nPercent, const std::string& message) {
    m_bar = std::clamp(nPercent, 0, 100);
    m_percentText = FormatText("%d%%", m_bar);
    if (!message.empty()) m_message = message;
}

}  // namespace vemo

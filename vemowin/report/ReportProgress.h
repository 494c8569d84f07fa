// How far a report has come. A report passes a percentage and the text of
// the step it starts (an empty text leaves the last one shown); -1 closes the
// window. The shell shows it in the report progress window; tests record it.
#pragma once

#include <string>

namespace vemo {

class IReportProgress {
public:
    virtual ~IReportProgress() = default;
    virtual void ShowProgress(int nPercent, const std::string& text) = 0;
};

// What the report progress window shows: the bar, the percentage line and
// the message line. The window draws what this holds.
class CReportProgressState {
public:
    // Clamps the percentage to 0..100; an empty message keeps the last one.
    void SetProgress(int nPercent, const std::string& message);

    int Bar() const { return m_bar; }
    const std::string& PercentText() const { return m_percentText; }
    const std::string& Message() const { return m_message; }

private:
    int m_bar = 0;
    std::string m_percentText = "Static";
    std::string m_message = "Static";
};

}  // namespace vemo

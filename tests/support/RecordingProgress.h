// A progress that writes down what it was told, one line a call ("open
// <title> <lower>..<upper>", "text <text>", "show <pos>", "close"), and
// repaints at most once an interval (an hour unless set) after its first
// step, so that a log shows which steps were painted because they had to be.
// Each show is also written down as the share of the bar it fills (0 to 1),
// by the phase that showed it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "vemodll/Progress.h"

class RecordingProgress : public vemo::Progress {
public:
    void Open(const std::string& title, int lower, int upper) override {
        log.push_back("open " + title + " " + std::to_string(lower) + ".." + std::to_string(upper));
        m_title = title;
        m_lower = lower;
        m_upper = upper;
    }
    void SetText(const std::string& text) override { log.push_back("text " + text); }
    void Show(int pos) override {
        log.push_back("show " + std::to_string(pos));
        const double span = static_cast<double>(m_upper) - m_lower;
        bar.push_back({m_title, span > 0 ? (pos - static_cast<double>(m_lower)) / span : 0.0});
    }
    void Pump() override {}
    bool TakeCancel() override { return false; }
    void Close() override { log.push_back("close"); }
    std::chrono::milliseconds Interval() const override { return interval; }

    std::chrono::milliseconds interval = std::chrono::hours{1};
    std::vector<std::string> log;
    struct Share {
        std::string title;  // of the phase that showed it
        double filled;
    };
    std::vector<Share> bar;

private:
    std::string m_title;
    int m_lower = 0, m_upper = 0;
};

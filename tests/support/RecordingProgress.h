// A progress that writes down what it was told, one line a call ("open
// <title> <lower>..<upper>", "text <text>", "show <pos>", "close"), and
// repaints at most once an interval (an hour unless set) after its first
// step, so that a log shows which steps were painted because they had to be.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "vemodll/Progress.h"

class RecordingProgress : public vemo::Progress {
public:
    void Open(const std::string& title, int lower, int upper) override {
        log.push_back("open " + title + " " + std::to_string(lower) + ".." + std::to_string(upper));
    }
    void SetText(const std::string& text) override { log.push_back("text " + text); }
    void Show(int pos) override { log.push_back("show " + std::to_string(pos)); }
    void Pump() override {}
    bool TakeCancel() override { return false; }
    void Close() override { log.push_back("close"); }
    std::chrono::milliseconds Interval() const override { return interval; }

    std::chrono::milliseconds interval = std::chrono::hours{1};
    std::vector<std::string> log;
};

// Progress that notes the moment each phase of an engine opens and closes,
// and otherwise shows nothing: the time a phase stays open is charged to its
// title.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "vemodll/Progress.h"

class PhaseProgress final : public vemo::Progress {
public:
    using Clock = std::chrono::steady_clock;
    void Open(const std::string& title, int, int) override {
        m_title = title;
        ++opened[title];
        m_opened = Clock::now();
    }
    void Close() override {
        seconds[m_title] += std::chrono::duration<double>(Clock::now() - m_opened).count();
    }
    void SetText(const std::string&) override {}
    void Show(int) override {}
    void Pump() override {}
    bool TakeCancel() override { return false; }

    std::map<std::string, double> seconds;  // per title
    std::map<std::string, int> opened;      // times each title was opened

private:
    std::string m_title;
    Clock::time_point m_opened;
};

// Progress that presses cancel once: at a given pump of the n-th phase with a
// given title (the first pump that phase lets through is 1). Every step is
// shown and lets events through. Notes whether the press came, how far the
// pressed phase went on after it (a check that takes the press stops the
// phase there, a step that only moves on keeps showing it), and whether the
// question was asked before the phase ended.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "vemodll/Progress.h"

class PressingProgress : public vemo::Progress {
public:
    PressingProgress(std::string title, int occurrence, int pump)
        : m_title(std::move(title)), m_occurrence(occurrence), m_pump(pump) {}

    void Open(const std::string& title, int, int) override {
        EndPhase();
        m_inPhase = title == m_title && ++m_seen == m_occurrence;
        m_pumps = 0;
    }
    void SetText(const std::string&) override {}
    void Show(int) override {
        if (pressed && m_inPhase) ++showsAfterPress;
    }
    void Pump() override {
        if (m_inPhase) ++m_pumps;
    }
    bool TakeCancel() override {
        if (pressed || !m_inPhase || m_pumps != m_pump) return false;
        pressed = true;
        return true;
    }
    void Close() override { EndPhase(); }
    std::chrono::milliseconds Interval() const override { return std::chrono::milliseconds{0}; }

    bool pressed = false;
    int showsAfterPress = 0;  // positions the pressed phase showed after the press
    // Whether the question has been asked; read when the pressed phase ends.
    std::function<bool()> asked;
    bool askedInPhase = false;

private:
    void EndPhase() {
        if (pressed && m_inPhase && asked) askedInPhase = asked();
        m_inPhase = false;
    }

    std::string m_title;
    int m_occurrence, m_pump;
    int m_seen = 0, m_pumps = 0;
    bool m_inPhase = false;
};

// Progress of a long computation as an object that the caller hands in.
// Computing code never builds a window of its own: it opens a ProgressScope
// on the Progress it was given and calls Step as it goes. The window version
// lets events through and repaints at a human rate (a clock check, not a call
// per row); tests and benchmarks pass SilentProgress().
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vemodll/VemoDll.h"

namespace vemo {

class ProgressScope;

// Where progress goes. One phase is shown at a time: a phase opened while
// another is open (the formation inside an estimation's cycle) shows in its
// place, and when it ends the outer one is opened again where it stood.
class VEMODLL_API Progress {
public:
    virtual ~Progress() = default;
    // Opens a phase: a title and the range of Show's argument; percentage
    // and bar start again from the range's start.
    virtual void Open(const std::string& title, int lower, int upper) = 0;
    // Opens a phase that goes on in the range the last Open gave, from where
    // the percentage and the bar stand.
    virtual void Continue(const std::string& title, int lower, int upper) {
        Open(title, lower, upper);
    }
    // Whether a press of cancel would be taken by a later check of this
    // computation; the window disables its button (and its closing) when not.
    virtual void OfferCancel(bool) {}
    virtual void SetText(const std::string& text) = 0;
    // Shows position pos of the open phase (percentage text and bar).
    virtual void Show(int pos) = 0;
    // Lets waiting window events through.
    virtual void Pump() = 0;
    // True once for each press of the cancel button since the last call.
    virtual bool TakeCancel() = 0;
    virtual void Close() = 0;
    // Shortest time between two repaints; zero shows every step.
    virtual std::chrono::milliseconds Interval() const { return std::chrono::milliseconds{50}; }

    // True at the first step after a window appeared and then once every
    // Interval, on one clock for all the phases of a computation.
    bool Due();

protected:
    void RepaintAtNextStep() { m_nextRepaint = {}; }

private:
    friend class ProgressScope;
    std::chrono::steady_clock::time_point m_nextRepaint{};
    ProgressScope* m_innermost = nullptr;  // the phase shown, if any
    // The outermost phase whose range the window was last opened with: the
    // phases inside it continue that range instead of starting it again.
    const ProgressScope* m_rangeOf = nullptr;
    // A press of cancel waits here, whichever phase let it through, until a
    // step that can stop the computation takes it.
    bool m_cancelPending = false;
};

// Shows nothing, never cancels.
VEMODLL_API Progress& SilentProgress();

// The progress window of the running program (CDisplayMessageDlg on the
// installed platform).
// interval: shortest time between repaints (tests pass zero to see every step).
VEMODLL_API std::unique_ptr<Progress> MakeWindowProgress(
    std::chrono::milliseconds interval = std::chrono::milliseconds{50});

// Whether a phase offers cancel: Inherit takes the enclosing phase's choice
// (none for an outermost phase until its first Step, which checks); Offer is
// for work whose presses a later check of the same run takes; Withhold for
// work after the last check (writing the results).
enum class Cancel { Inherit, Offer, Withhold };

// One phase of a computation: opened by the constructor, closed by the
// destructor, so every return path closes the window. A phase opened inside
// another shows its own title, but its percentage and bar are the outermost
// phase's, moved on within the outer phase's current step: the bar of an
// estimation's cycles only goes forward while each cycle forms and solves.
// When the inner phase ends the outer phase's title, text and the position
// the inner phase reached are shown again at the outer phase's next step (or
// text), which is painted at once; a destructor shows nothing, since what
// runs out of memory there could reach no one.
class VEMODLL_API ProgressScope {
public:
    ProgressScope(Progress& progress, const std::string& title, int lower, int upper,
                  Cancel cancel = Cancel::Inherit);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Moves to position pos. When the progress is due (at most about 20
    // times a second) it shows the position and lets window events through.
    // True when the user pressed cancel since the last step that asked: the
    // caller stops, or asks, and the press is spent.
    [[nodiscard]] bool Step(int pos);
    // Step for work that cannot stop here: a press of cancel is kept for the
    // next Step of this computation, in this phase or a later one.
    void Advance(int pos);
    // Step that, when cancel was pressed, asks question (Yes/No, caption):
    // true when the user confirms stopping; No goes on.
    bool StepOrStop(int pos, const std::string& question, const std::string& caption);
    void SetText(const std::string& text);

protected:
    // A run's frame: no window, title or painting of its own; see ProgressRun.
    ProgressScope(Progress& progress, int phases);
    // Shows the end of the outermost range and withdraws the offer of cancel.
    void ShowEnd();
    // Lets a press made since the last repaint in, for the next step.
    void TakeLastPress();

private:
    ProgressScope(Progress& progress, const std::string& title, int lower, int upper, Cancel cancel,
                  bool frame);
    // Shows pos and lets events through now.
    void Flush(int pos);
    // Lets events through and keeps a press of cancel for the next step.
    void LetEventsIn();
    // Shows this phase again after a phase inside it ended (m_resumeDue).
    void Resume();
    // The range the window is opened with, and where pos stands in it.
    void OpenWindow();
    int WindowPos(double pos) const;
    bool Offers() const;
    // Where pos stands in units of the outermost phase's positions.
    double Along(double pos) const;
    const ProgressScope& Outermost() const;
    // Window positions per position of the outermost phase while a phase
    // inside it runs.
    int Scale() const;

    Progress& m_progress;
    ProgressScope* m_outer;
    std::string m_title;
    int m_lower, m_upper;
    int m_pos;
    std::optional<std::string> m_text;
    bool m_resumed = false;    // the next step is painted whether due or not
    bool m_resumeDue = false;  // a phase inside this one ended: shown again at the next step
    // The share of step m_filledAt that phases inside this one took: each
    // inner phase takes half of what is left, so the ones of a step follow
    // one another forward without reaching the next step.
    double m_filled = 0.0;
    int m_filledAt = 0;
    double m_base = 0.0, m_width = 1.0;  // this phase's part of the outer step
    Cancel m_cancel;
    bool m_frame;
};

// The whole of a run whose phases follow one another (the passes, the
// cofactors, the estimation's cycles, the results), as one bar that only goes
// forward: phase k of the run fills the run's step k, and the window keeps
// one range from the run's first phase to its end. Cancel is offered from
// the start, as the run's checks take a press made in any phase, until
// FinishOrStop.
class VEMODLL_API ProgressRun : public ProgressScope {
public:
    ProgressRun(Progress& progress, int phases)
        : ProgressScope(progress, phases), m_phases(phases) {}
    // Moves on to phase k (0-based); shows nothing by itself.
    void Phase(int k) { Advance(k); }
    // The run's last check, before its results are written: true when
    // cancel was pressed since the last check and the user confirms
    // stopping. Otherwise the bar stands at its end and cancel is withdrawn.
    bool FinishOrStop(const std::string& question, const std::string& caption);

private:
    int m_phases;
};

// The wait for a folder's lock (CFolderLock of TempFiles.h) while another
// process holds it: shown in progress's window, with title, from the first
// try that finds it held until the object goes; cancel there gives the wait
// up.
class VEMODLL_API FolderLockWait {
public:
    FolderLockWait(Progress& progress, const std::string& folder, std::string title);
    FolderLockWait(const FolderLockWait&) = delete;
    FolderLockWait& operator=(const FolderLockWait&) = delete;

    // The wait to hand to the lock: told between tries, false once cancel
    // was pressed. Valid while this object lives.
    std::function<bool()> Wait();

private:
    Progress& m_progress;
    std::string m_folder, m_title;
    std::unique_ptr<ProgressScope> m_window;  // once the lock was found held
};

}  // namespace vemo

// PutResultsInPlace (VemoDll.h) that, while another run holds the folder,
// shows the wait in progress's window, where cancel gives it up.
VEMODLL_API bool PutResultsInPlace(vemo::CResultSet& results, vemo::Progress& progress);

// The approximate coordinates' phase in the run's progress window: how
// many points are placed, and the user's 取消, asked about and taken at the
// next point placed or the next pass of a fit, so the window answers while
// a large network is placed.
#pragma once

namespace vemo {
class ProgressScope;
}

namespace vemo::approx {

// Thrown when the user confirms stopping; CalculateApproximateXY catches it.
struct Cancelled {};

// The phase the computation under way shows its progress in, for the
// lifetime of the object; none shows nothing and never cancels.
class CProgressPhase {
public:
    explicit CProgressPhase(ProgressScope* phase);
    ~CProgressPhase();
    CProgressPhase(const CProgressPhase&) = delete;
    CProgressPhase& operator=(const CProgressPhase&) = delete;
};

// Shows that `placed` points are placed; throws Cancelled when the user
// pressed 取消 and confirms.
void ShowPlaced(int placed);
// The same while a fit goes on, the count as it stands.
void CheckCancel();

}  // namespace vemo::approx

// A run killed at a chosen step by which result sets go in place or are put
// right, as kill -9 would kill it: no destructor, no clean-up.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/ResultSet.h"

// The exit status of a child killed at its step.
inline constexpr int kKilled = 75;

// Runs body in a child that is killed at its step-th rename or unlink of a
// set (never, when step is 0); true when it was killed, false when it ran to
// its end.
inline bool KilledAtStep(int step, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        int steps = 0;
        vemo::SetResultStepForTests([&] {
            if (++steps == step) _exit(kKilled);
            return 0;
        });
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kKilled));
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
}

// The modes a replaced file is tried with as an ordinary user, and what
// becomes of it: kept as it was, and a read-only file replaced only when the
// user answers Yes to the question.
#pragma once

#include <sys/types.h>

#include <optional>

#include "platform/Platform.h"

struct ReplacedModeCase {
    mode_t mode;
    std::optional<vemo::MsgAnswer> answer;  // to the read-only question, when asked
    bool replaced;
};

inline constexpr ReplacedModeCase kReplacedModeCases[] = {
    {0600, std::nullopt, true},         {0640, std::nullopt, true},
    {0750, std::nullopt, true},         {0444, vemo::MsgAnswer::Yes, true},
    {0444, vemo::MsgAnswer::No, false},
};

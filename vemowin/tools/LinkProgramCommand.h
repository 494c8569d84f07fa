// 工具 > 手簿通讯: the field-book link program runs as a program of its own;
// the main program waits for it. Nothing passes between them but files.
#pragma once

#include <string>

#include "platform/Paths.h"

namespace vemo {

// The link program's executable: "vemocomm" in the given folder, by default
// the main program's own. It is never looked up in the current directory or
// along PATH.
std::string LinkProgramPath(const std::string& folder);

// Starts the link program and waits until it ends; false (after telling the
// user, naming the program) when it could not be started.
bool RunFieldBookLink(const std::string& folder = LaunchedFolder());

}  // namespace vemo

// The one way a command whose work runs below the shell shows its result: the
// program is busy, a progress window follows the work, and the files the
// command formed open in the editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/shell/CommandTable.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {

inline void OpenResult(CVemowinApp& app, const std::optional<std::string>& path) {
    if (path) app.OpenDocumentFile(*path);
}

inline void OpenResult(CVemowinApp& app, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) app.OpenDocumentFile(path);
}

// A command answering true or false has shown its findings in message boxes.
inline void OpenResult(CVemowinApp&, bool) {}

template <class Command>
void RunAndShow(CVemowinApp& app, Command command) {
    CBusyScope busy(app);
    // The progress window goes before the result opens.
    const auto result = command(*MakeWindowProgress());
    OpenResult(app, result);
}

// A command row's function for a command that needs nothing but its progress.
template <auto Command>
void RunAndShowCommand(CommandContext& context) {
    RunAndShow(context.app, Command);
}

}  // namespace vemo

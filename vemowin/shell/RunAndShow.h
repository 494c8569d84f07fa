// The shape of a menu command whose work runs below the shell: the busy
// state, a progress window, and the result shown in the editor.
#pragma once

#include "vemowin/shell/VemowinApp.h"

namespace vemo {

template <class Command>
void RunAndShow(CVemowinApp& app, Command command) {
    CBusyScope busy(app);
    auto progress = MakeWindowProgress();
    if (auto path = command(*progress)) app.OpenDocumentFile(*path);
}

}  // namespace vemo

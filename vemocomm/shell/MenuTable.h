// The link program's menu bar as data: one command on the bar itself and four
// drop-down menus. A row per command holds its text, its status-bar prompt
// and what it runs; the frame builds its menus and handlers from the rows.
#pragma once

#include <functional>
#include <vector>

#include "vemocomm/shell/LinkDialogs.h"

namespace vemo::comm {

class CMainFrame;

struct MenuEntry {
    int id = 0;               // command id; 0 for a sub-menu
    const char* text = "";    // menu text, or the sub-menu's title
    const char* prompt = "";  // status-bar prompt; empty when none
    std::vector<MenuEntry> sub{};
    // The link dialog the command opens; while it is not set the command
    // stays disabled.
    std::function<void()> LinkDialogs::*dialog = nullptr;
    // The kind a send command sets in nSendKind before its dialog is built.
    int sendKind = 0;
    // What a command without a link dialog runs.
    void (*run)(CMainFrame& frame) = nullptr;
};

// Top-level entries in bar order: a command (id != 0) or a drop-down menu.
const std::vector<MenuEntry>& MenuBar();

// The entry of a command anywhere in the menu; nullptr when there is none.
const MenuEntry* FindMenuCommand(int id);

}  // namespace vemo::comm

// The link program's menu bar as data: one command on the bar itself and four
// drop-down menus, each command with its text and status-bar prompt.
#pragma once

#include <vector>

namespace vemo::comm {

struct MenuEntry {
    int id = 0;               // command id; 0 for a sub-menu
    const char* text = "";    // menu text, or the sub-menu's title
    const char* prompt = "";  // status-bar prompt; empty when none
    std::vector<MenuEntry> sub;
};

// Top-level entries in bar order: a command (id != 0) or a drop-down menu.
const std::vector<MenuEntry>& MenuBar();

// The entry of a command anywhere in the menu; nullptr when there is none.
const MenuEntry* FindMenuCommand(int id);

// The kind each send command sets before its dialog opens; 0 for other ids.
int SendKindOf(int id);

}  // namespace vemo::comm

// The texts, shortcuts and toolbar captions of the program's commands, and the
// layout of the menu bar and the toolbar, as data.
#pragma once

#include <vector>

namespace vemo {

struct CommandInfo {
    int id;
    const char* text;      // menu text
    const char* shortcut;  // key sequences separated by ';' (may be empty)
};

const std::vector<CommandInfo>& AllCommands();
const CommandInfo* FindCommand(int id);

// Menu kinds, after the menu resource each stands for.
enum class MenuKind { NoDocument = 128, Editor = 129, Graph = 140 };

// One entry of a menu: a command, a separator (id 0) or a sub-menu.
struct MenuEntry {
    int id = 0;
    const char* title = nullptr;  // sub-menu title when sub is not empty
    std::vector<MenuEntry> sub;
};

struct MenuSpec {
    const char* title;
    std::vector<MenuEntry> entries;
    bool editorOnly = false;    // 编辑: only with an editor window active
    bool documentOnly = false;  // 窗口: with any document window active
};

const std::vector<MenuSpec>& MainMenus();
// Commands of the File and View menus shown only with a document window
// (editor or graph), and only with a graph window.
bool IsDocumentCommand(int id);
bool IsGraphCommand(int id);

// The toolbar: command ids in order, 0 for a separator, with their captions.
struct ToolbarItem {
    int id;
    const char* caption;
};
const std::vector<ToolbarItem>& ToolbarItems();

}  // namespace vemo

// The program's commands as one table: a row per command holds its menu text
// and place, its status-bar prompt, whether it waits for a running
// computation, the window it works on and the function that runs it. The
// actions, the menu bar, the handlers and the busy guard are built from the
// rows; adding a command means adding its row and its function.
#pragma once

#include <vector>

namespace vemo {

class CMainFrame;
class CVemowinApp;

// What a command runs against: the application and its main window.
struct CommandContext {
    CVemowinApp& app;
    CMainFrame& frame;
};
using CommandFn = void (*)(CommandContext&);

// The window a command works on. Without one the command is disabled, and
// the document and graph commands stay out of the other windows' menus.
enum class Needs {
    Nothing,
    Editor,    // an editor window
    Document,  // an editor or a graph window
    Graph,     // a graph window
};

// A command refused while a computation runs is one that could start another
// computation, change the options, choose a data file or close the program.
enum class WhileBusy { Allowed, Refused };

// A command that switches something on and off shows a check mark, and its
// state when the program starts.
enum class Check { None, StartsOff, StartsOn };

struct CommandInfo {
    int id = 0;
    const char* text = "";      // menu text
    const char* shortcut = "";  // key sequences separated by ';' (may be empty)
    // The status-bar prompt; null for the menu text without mnemonic and dots.
    const char* statusTip = nullptr;
    // The menu title, and "/sub-menu" when it sits in one; null when the
    // command is in no menu of the bar (the editor's pop-up only).
    const char* menu = nullptr;
    bool separatorBefore = false;  // within its menu
    WhileBusy busy = WhileBusy::Allowed;
    Needs needs = Needs::Nothing;
    Check check = Check::None;
    CommandFn run = nullptr;  // null leaves the command disabled
};

// The rows in menu order.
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

struct MenuLayout {
    const char* title;
    std::vector<MenuEntry> entries;
    bool editorOnly = false;    // 编辑: only with an editor window active
    bool documentOnly = false;  // 窗口: with any document window active
};

// The menu bar as the rows place their commands.
const std::vector<MenuLayout>& MainMenus();
// Whether a command appears in the menus of a kind of active window.
bool ShownInMenu(const CommandInfo& command, MenuKind kind);

// The toolbar: command ids in order, 0 for a separator, with their captions.
struct ToolbarItem {
    int id;
    const char* caption;
};
const std::vector<ToolbarItem>& ToolbarItems();

}  // namespace vemo

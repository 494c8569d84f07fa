// Chooses a command from the main window's menu bar as a user does: a click
// on the menu's title, arrow keys down to the item, Right into a sub-menu and
// Return on the command. Returns once the command has.
#pragma once

#include <QStringList>

namespace vemo {
class CMainFrame;
}

namespace vemo::test {

// path: the menu's title, any sub-menus' titles and the item's text, as the
// menus show them (with their mnemonics). Every menu on the way must still
// be there when its key handler returns.
void ChooseFromMenuBar(CMainFrame& frame, const QStringList& path);

}  // namespace vemo::test

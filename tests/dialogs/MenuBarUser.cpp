/*
 * Plays a user's input on a live menu bar: one mouse click opens the first menu, then each later
 * entry of the path is found by its exact text, highlighted with the Down key and entered with
 * Right or Return. A failed ASSERT leaves the function early with the failure recorded, so the
 * caller still runs on.
 */
#include "tests/dialogs/MenuBarUser.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <vector>

#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

QAction* ItemOf(const QWidget& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Walks the open menu's highlight down to item with the arrow key.
void HighlightWithKeys(QMenu& menu, QAction* item) {
    // At most one key press per action, so an item the arrows never reach ends the loop and fails
    // the caller's check.
    for (qsizetype k = 0; k < menu.actions().size() && menu.activeAction() != item; ++k)
        QTest::keyClick(&menu, Qt::Key_Down);
}

}  // namespace

void ChooseFromMenuBar(CMainFrame& frame, const QStringList& path) {
    const std::string where = path.join(" > ").toStdString();
    QMenuBar* bar = frame.menuBar();
    QAction* top = ItemOf(*bar, path.front());
    ASSERT_NE(top, nullptr) << where;
    ASSERT_TRUE(top->isEnabled()) << where;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    // A QPointer turns null when its menu is deleted, which tells a destroyed menu from a closed
    // one.
    std::vector<QPointer<QMenu>> opened;
    QMenu* menu = top->menu();
    for (qsizetype i = 1; i < path.size(); ++i) {
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << where;
        opened.emplace_back(menu);
        QAction* item = ItemOf(*menu, path[i]);
        ASSERT_NE(item, nullptr) << where << ": " << path[i].toStdString();
        ASSERT_TRUE(item->isEnabled()) << where;
        HighlightWithKeys(*menu, item);
        ASSERT_EQ(menu->activeAction(), item) << where;
        if (i + 1 < path.size()) {
            QTest::keyClick(menu, Qt::Key_Right);
            menu = item->menu();
        } else {
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
    for (const QPointer<QMenu>& m : opened)
        EXPECT_FALSE(m.isNull()) << where << ": a menu went while its key handler ran";
}

}  // namespace vemo::test

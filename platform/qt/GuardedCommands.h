// Where the window system hands over to the programs' own code, a failure
// ends (CommandFailure.h): at a command of a menu or the toolbar (the main
// windows run theirs through RunTellingFailure), at a dialog's button that
// does a command's work (ConnectCommand), and, for every other handler of a
// window event, at the application object (CGuardedApplication).
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <string>
#include <utility>

#include "platform/CommandFailure.h"

namespace vemo {

// A menu item's or button's text without its mnemonic and trailing dots:
// "打开...", "工具栏(&T)" are "打开", "工具栏".
QString PlainMenuText(QString text);
// "命令'<the text>'", naming a command in a failure's message.
std::string CommandName(const QString& menuText);
// The same for action's text; "命令" for a command of no action.
std::string CommandName(const QAction* action);

// The programs' application object. An exception that a window event's
// handler lets through (Qt's own code throws std::bad_alloc when memory runs
// out, in a file dialog's listing say) ends at that event and is told, the
// message box captioned with the application's name; the program goes on.
class CGuardedApplication : public QApplication {
public:
    // name: the application's name (QCoreApplication::applicationName).
    CGuardedApplication(int& argc, char** argv, const char* name);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string m_caption;  // made once: events are many
};

// Runs action when button is clicked (while context lives) as a command of
// its own, named by the button's text: whatever it throws is told and ends
// there, the dialog still open.
template <class Action>
void ConnectCommand(QAbstractButton* button, QObject* context, Action action) {
    QObject::connect(button, &QAbstractButton::clicked, context,
                     [button, action = std::move(action)] {
                         RunTellingFailure(action, CommandName(button->text()),
                                           QApplication::applicationName().toStdString());
                     });
}

}  // namespace vemo

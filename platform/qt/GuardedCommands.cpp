/*
 * Turns menu texts into command names for failure messages and runs event delivery inside a guard
 * that reports exceptions.
 */
#include "platform/qt/GuardedCommands.h"

#include <QRegularExpression>

namespace vemo {

QString PlainMenuText(QString text) {
    // Must come before the bare '&' goes: otherwise "工具栏(&T)" would end as "工具栏(T)".
    text.remove(QRegularExpression("\\(&.\\)"));
    text.remove('&');
    while (text.endsWith('.')) text.chop(1);
    return text.trimmed();
}

std::string CommandName(const QString& menuText) {
    return "命令'" + PlainMenuText(menuText).toStdString() + "'";
}

std::string CommandName(const QAction* action) {
    return action ? CommandName(action->text()) : std::string("命令");
}

CGuardedApplication::CGuardedApplication(int& argc, char** argv, const char* name)
    : QApplication(argc, argv), m_caption(name) {
    setApplicationName(name);
}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // An event whose handler throws counts as not handled.
    RunTellingFailure([&] { handled = QApplication::notify(receiver, event); }, "操作", m_caption);
    return handled;
}

}  // namespace vemo

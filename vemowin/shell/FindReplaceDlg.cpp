/*
 * Builds one dialog in two shapes, find or replace, from the same constructor, with the fields
 * pre-filled from the settings passed in. The buttons emit signals that carry no data; a receiver
 * calls Settings() to read the fields as they stand at that moment. Widgets that one shape lacks
 * stay null, and Settings() tests for that.
 */
#include "vemowin/shell/FindReplaceDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/GuardedCommands.h"

namespace vemo {

CFindReplaceDlg::CFindReplaceDlg(bool replace, const FindSettings& start, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(replace ? "替换" : "查找");
    // Closing the window deletes the object, so a pointer held elsewhere dangles after Cancel
    // unless it tracks the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    m_find = new QLineEdit(start.text);
    form->addRow("查找内容:", m_find);
    if (replace) {
        m_replace = new QLineEdit(start.replaceWith);
        form->addRow("替换为:", m_replace);
    }
    m_matchCase = new QCheckBox("区分大小写");
    m_matchCase->setChecked(start.matchCase);
    m_wholeWord = new QCheckBox("全字匹配");
    m_wholeWord->setChecked(start.wholeWord);
    form->addRow(m_wholeWord);
    form->addRow(m_matchCase);
    // Only the find shape offers a direction. Both radio buttons end up with the dialog as parent,
    // which makes them exclusive, so checking one is enough.
    if (!replace) {
        auto* up = new QRadioButton("向上");
        m_down = new QRadioButton("向下");
        (start.down ? m_down : up)->setChecked(true);
        auto* dir = new QHBoxLayout;
        dir->addWidget(up);
        dir->addWidget(m_down);
        form->addRow("方向:", dir);
    }

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton("查找下一个");
    next->setDefault(true);
    buttons->addWidget(next);
    ConnectCommand(next, this, [this] { emit findNext(); });
    if (replace) {
        auto* one = new QPushButton("替换");
        auto* all = new QPushButton("全部替换");
        buttons->addWidget(one);
        buttons->addWidget(all);
        ConnectCommand(one, this, [this] { emit replaceOne(); });
        ConnectCommand(all, this, [this] { emit replaceAll(); });
    }
    auto* cancel = new QPushButton("取消");
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

FindSettings CFindReplaceDlg::Settings() const {
    FindSettings s;
    s.text = m_find->text();
    if (m_replace) s.replaceWith = m_replace->text();
    s.matchCase = m_matchCase->isChecked();
    s.wholeWord = m_wholeWord->isChecked();
    // Without direction buttons the search runs down.
    s.down = !m_down || m_down->isChecked();
    return s;
}

}  // namespace vemo

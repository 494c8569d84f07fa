// The modeless find and replace window of the data-file editor.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vemo {

// Carries the dialog's values in both directions: the constructor fills the fields from it and
// Settings() returns them in it.
struct FindSettings {
    QString text;
    QString replaceWith;
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true;
};

class CFindReplaceDlg : public QDialog {
    Q_OBJECT
public:
    CFindReplaceDlg(bool replace, const FindSettings& start, QWidget* parent);
    FindSettings Settings() const;

signals:
    void findNext();
    void replaceOne();
    void replaceAll();

private:
    QLineEdit* m_find;
    // Null in the find window, which has no replacement field.
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    // Null in the replace window.
    QRadioButton* m_down = nullptr;
};

}  // namespace vemo

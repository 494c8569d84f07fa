// The About box: the program's picture, a welcome line in large coloured
// characters and a contact line that opens the mail program when clicked.
// A double click on the box closes it.
#pragma once

#include <QDialog>

namespace vemo {

class CSuperLink;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kContact = "vemo-support@example.com";

    explicit CAboutDlg(QWidget* parent = nullptr);

    CSuperLink* ContactLink() const { return m_linkContact; }
    CSuperLink* WelcomeLink() const { return m_linkWelcome; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    CSuperLink* m_linkContact;
    CSuperLink* m_linkWelcome;
};

}  // namespace vemo

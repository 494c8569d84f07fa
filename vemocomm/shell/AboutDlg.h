// The link program's About box: the program icon, its version line, a second
// line about what it does, and an OK button.
#pragma once

#include <QDialog>

namespace vemo::comm {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "关于vemocomm";
    static constexpr const char* kVersion = "vemocomm 1.0 版";
    static constexpr const char* kSecondLine = "电子手簿数据通讯与报表处理";

    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace vemo::comm

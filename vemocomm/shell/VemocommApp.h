// The link program's application object: start-up (profile, data folder,
// main window) and exit (the data folder written back).
#pragma once

#include <QStringList>
#include <memory>

#include "vemocomm/shell/LinkDialogs.h"

namespace vemo {
class CQtPlatform;
class IPlatform;
}  // namespace vemo

namespace vemo::comm {

class CMainFrame;

class CVemocommApp {
public:
    // With no platform given the Qt one is installed for the program's life.
    explicit CVemocommApp(IPlatform* platform = nullptr,
                          LinkDialogs dialogs = DefaultLinkDialogs());
    ~CVemocommApp();

    bool InitInstance();
    int ExitInstance();

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }

private:
    std::unique_ptr<CQtPlatform> m_platform;
    LinkDialogs m_dialogs;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    bool m_bStarted = false;
};

}  // namespace vemo::comm

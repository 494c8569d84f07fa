/*
 * Ties the program-wide platform and profile settings to the life of the main window. InitInstance
 * loads the data folder before showing the window, and ExitInstance writes it back.
 */
#include "vemocomm/shell/VemocommApp.h"

#include <QApplication>

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtDesktopOpener.h"
#include "platform/qt/QtPlatform.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/shell/MainFrame.h"

namespace vemo::comm {

CVemocommApp::CVemocommApp(IPlatform* platform, LinkDialogs dialogs)
    : m_dialogs(std::move(dialogs)) {
    if (!platform) {
        m_platform = std::make_unique<CQtPlatform>();
        SetPlatform(m_platform.get());
        // The saved reports reach the desktop's programs through Qt.
        static CQtDesktopOpener opener;
        SetDesktopOpener(&opener);
    }
}

CVemocommApp::~CVemocommApp() {
    // The window goes first, while the platform is still installed.
    m_pMainWnd.reset();
    // Only a platform installed here is removed; one supplied by the caller is left alone.
    if (m_platform) {
        SetPlatform(nullptr);
        SetDesktopOpener(nullptr);
    }
}

bool CVemocommApp::InitInstance() {
    SetProfileProgram("Vemocomm");
    szStartupDir = CurrentFolder();
    strCurrentDir = szStartupDir;
    LoadSaveDataPath(true, AppProfile(), szStartupDir);
    // Set before the window is built, so ExitInstance still saves the folder if OnCreate fails,
    // but not if start-up never ran.
    m_bStarted = true;
    QApplication::setWindowIcon(ProgramIcon(ProgramKind::FieldBookLink));
    m_pMainWnd = std::make_unique<CMainFrame>(m_dialogs);
    if (!m_pMainWnd->OnCreate()) return false;
    m_pMainWnd->showMaximized();
    m_pMainWnd->update();
    return true;
}

int CVemocommApp::ExitInstance() {
    if (m_bStarted) LoadSaveDataPath(false, AppProfile(), szStartupDir);
    return 0;
}

}  // namespace vemo::comm

// The application object: starts the program in its fixed order, holds the
// editor's documents, carries out the commands that work on them, and opens
// every result file in the data-file editor. While a computation runs
// the program is busy: the commands that could start another computation,
// change the options, choose a data file or close the window are disabled,
// and a request to quit is carried out when the computation ends.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vemowin/shell/RecentFileList.h"

namespace vemo {

class CFileEditDoc;
class CMainFrame;
class CQtPlatform;
class CVemowinView;
class IPlatform;

class CVemowinApp : public QObject {
    Q_OBJECT
public:
    // With a platform given (tests) it is used as it is; otherwise the
    // application installs its Qt platform.
    explicit CVemowinApp(IPlatform* platform = nullptr);
    ~CVemowinApp() override;

    // The start-up steps; false ends the program.
    bool InitInstance(const QStringList& arguments);
    // Saves the options (only when they were loaded) and the recent files.
    int ExitInstance();

    // Closes every editor document of the same file (after asking about
    // unsaved edits) and opens the file afresh in a new editor window; null
    // when the file could not be read or the user kept the old document.
    // Edits to a file written anew since they began are never saved over it:
    // edits the user gave up to a computation go, others stay in their
    // window, let go of the file.
    CFileEditDoc* OpenDocumentFile(const std::string& path);
    // A new empty editor document in its own window.
    CFileEditDoc* OnFileNew();
    // A second window on the document (Window > New Window).
    void OnWindowNew(CFileEditDoc* doc);
    const std::vector<CFileEditDoc*>& Documents() const { return m_docs; }
    // Asks about every document with unsaved edits; false when the user cancels.
    bool SaveAllModified();
    // A command is about to read the data file input and write its results
    // beside it under names that begin with its title: asks about the
    // unsaved edits to each of those files (SaveOrGiveUpEdits); false when
    // the user would rather not run the command.
    bool SettleEditsBeforeRun(const std::string& input);

    // Commands of the application object.
    void OnAppAbout();
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    // 工具 > 网图显绘: a new graph window on the chosen .MAP, every time.
    void OnNetworkGraph();
    // Reads the .MAP and shows it in a new graph window; null when it could
    // not be read (the user was told why).
    CVemowinView* OpenGraphWindow(const std::string& path);
    // True for the commands disabled while a computation runs: those whose
    // row refuses them, and the recent files.
    static bool IsGuardedWhileBusy(int id);

    // The busy state.
    bool IsBusy() const { return m_nBusy > 0; }
    void BeginBusy();
    // Never throws (CBusyScope ends with it): a failure of what follows the
    // end of a computation (the windows on the files it wrote shown anew) is
    // told and goes no further.
    void EndBusy() noexcept;
    // A quit request while busy is kept and carried out by EndBusy.
    void RequestQuit();
    bool QuitRequested() const { return m_bQuitRequested; }

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    bool OptionsLoaded() const { return m_bOptionsLoaded; }
    // The steps start-up went through, in order.
    const std::vector<std::string>& StartupSteps() const { return m_startupSteps; }

    static CVemowinApp* Instance();

signals:
    void busyChanged(bool busy);
    void recentFilesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CFileEditDoc* NewDocument();
    // Fills the new document doc (fill: false when it could not be) and
    // shows it in a window; one not filled or not shown goes again.
    void ShowNewDocument(CFileEditDoc* doc, const std::function<bool()>& fill);
    void ShowDocument(CFileEditDoc* doc);
    void CloseDocument(CFileEditDoc* doc);
    void OnLastViewClosed(CFileEditDoc* doc);
    // After a computation, a window on a file it wrote shows the new file,
    // unless it holds edits the user did not give up: those stay, let go of
    // the file, so they are never saved over it.
    void SettleEditsAfterRun();
    void Step(const char* name) { m_startupSteps.emplace_back(name); }

    std::unique_ptr<CQtPlatform> m_platform;
    IPlatform* m_previousPlatform = nullptr;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::vector<CFileEditDoc*> m_docs;  // the editor's open documents, owned
    CRecentFileList m_recentFiles{4};
    int m_nUntitled = 0;
    int m_nBusy = 0;
    bool m_bQuitRequested = false;
    bool m_bOptionsLoaded = false;
    std::vector<std::string> m_startupSteps;
};

// Keeps the program busy for the lifetime of the object.
class CBusyScope {
public:
    explicit CBusyScope(CVemowinApp& app) : m_app(app) { m_app.BeginBusy(); }
    ~CBusyScope() { m_app.EndBusy(); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    CVemowinApp& m_app;
};

}  // namespace vemo

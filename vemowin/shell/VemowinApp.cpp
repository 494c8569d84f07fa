#include "vemowin/shell/VemowinApp.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/CommandFailure.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtDesktopOpener.h"
#include "platform/qt/QtPlatform.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/DataFile.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/AboutDlg.h"
#include "vemowin/shell/ChildFrame.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/CommandTable.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/SplashWnd.h"

namespace vemo {
namespace {
CVemowinApp* g_pApp = nullptr;
}  // namespace

CVemowinApp* CVemowinApp::Instance() {
    return g_pApp;
}

CVemowinApp::CVemowinApp(IPlatform* platform) {
    g_pApp = this;
    if (!platform) {
        m_platform = std::make_unique<CQtPlatform>();
        m_platform->openDocument = [this](const std::string& path) { OpenDocumentFile(path); };
        SetPlatform(m_platform.get());
        // The saved reports reach the desktop's programs through Qt.
        static CQtDesktopOpener opener;
        SetDesktopOpener(&opener);
    }
    SetDataFileCheck([this](const std::string& input) { return SettleEditsBeforeRun(input); });
}

CVemowinApp::~CVemowinApp() {
    if (qApp) qApp->removeEventFilter(this);
    SetDataFileCheck(nullptr);
    // The windows go before the documents they show.
    m_pMainWnd.reset();
    for (CFileEditDoc* doc : m_docs) delete doc;
    m_docs.clear();
    if (m_platform) {
        SetPlatform(nullptr);
        SetDesktopOpener(nullptr);
    }
    if (g_pApp == this) g_pApp = nullptr;
}

bool CVemowinApp::InitInstance(const QStringList& arguments) {
    // 1. Whether to show the splash; nothing else of the command line is used.
    CSplashWnd::EnableSplash(!arguments.contains("--no-splash"));
    Step("command line");
    // 2-3. (The COM and control-container steps have no counterpart here.)
    // 4. The profile and the four recent files.
    SetProfileProgram("Vemowin");
    m_recentFiles.Load(AppProfile());
    Step("profile");
    // 5-6. The editor's documents live in m_docs.
    Step("templates");
    // 7. The main frame; its creation shows the splash.
    qApp->installEventFilter(this);
    // Every window without an icon of its own (the frame, the editor and
    // graph windows, the dialogs) shows the program's.
    QApplication::setWindowIcon(ProgramIcon(ProgramKind::Adjustment));
    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    if (!m_pMainWnd->OnCreate()) return false;
    Step("main frame");
    // 8. No document is created or opened at start, whatever the command line holds.
    Step("shell command");
    // 9. Maximised.
    m_pMainWnd->showMaximized();
    m_pMainWnd->update();
    Step("show maximized");
    // 10. The options.
    AppSettings().LoadOptions(AppProfile(), CurrentFolder(), strDataPath);
    m_bOptionsLoaded = true;
    Step("options");
    return true;
}

int CVemowinApp::ExitInstance() {
    if (m_bOptionsLoaded) {
        AppSettings().SaveOptions(AppProfile(), strDataPath);
        m_recentFiles.Save(AppProfile());
    }
    return 0;
}

bool CVemowinApp::eventFilter(QObject* watched, QEvent* event) {
    if (CSplashWnd::FilterAppMessage(event)) return true;
    return QObject::eventFilter(watched, event);
}

CFileEditDoc* CVemowinApp::NewDocument() {
    auto doc = std::make_unique<CFileEditDoc>();  // goes again when it cannot be listed
    connect(doc.get(), &CFileEditDoc::lastViewClosed, this, &CVemowinApp::OnLastViewClosed);
    m_docs.push_back(doc.get());
    return doc.release();
}

void CVemowinApp::ShowNewDocument(CFileEditDoc* doc, const std::function<bool()>& fill) {
    // What throws on the way (memory for the text or the window) leaves no
    // document without a window behind it.
    try {
        if (fill()) return ShowDocument(doc);
    } catch (...) {
        CloseDocument(doc);
        throw;
    }
    CloseDocument(doc);
}

void CVemowinApp::ShowDocument(CFileEditDoc* doc) {
    auto* view = new CFileEditView(doc);
    CChildFrame* child = m_pMainWnd->AddChild(view);
    auto retitle = [doc] {
        auto views = doc->Views();
        for (size_t i = 0; i < views.size(); ++i) {
            QString title = QString::fromStdString(doc->Title());
            if (views.size() > 1) title += QString(":%1").arg(i + 1);
            if (views[i]->parentWidget()) views[i]->parentWidget()->setWindowTitle(title);
        }
    };
    connect(doc, &CFileEditDoc::titleChanged, child, retitle);
    retitle();
}

CFileEditDoc* CVemowinApp::OnFileNew() {
    CFileEditDoc* doc = NewDocument();
    ShowNewDocument(doc, [&] {
        doc->OnNewDocument("Vemowi" + std::to_string(++m_nUntitled));
        return true;
    });
    return doc;
}

void CVemowinApp::OnWindowNew(CFileEditDoc* doc) {
    if (std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) ShowDocument(doc);
}

CFileEditDoc* CVemowinApp::OpenDocumentFile(const std::string& path) {
    // Linux names are case-sensitive: only the same canonical path is the same file.
    std::string canonical = CanonicalPath(path);
    std::vector<CFileEditDoc*> same;
    for (CFileEditDoc* doc : m_docs)
        if (!doc->PathName().empty() && CanonicalPath(doc->PathName()) == canonical)
            same.push_back(doc);
    for (CFileEditDoc* doc : same) {
        if (doc->IsModified() && doc->ChangedOnDisk()) {
            if (doc->EditsGivenUp())
                CloseDocument(doc);
            else
                doc->KeepApartFromFile();
            continue;
        }
        if (!doc->SaveModified()) return nullptr;
        CloseDocument(doc);
    }
    CFileEditDoc* doc = NewDocument();
    bool opened = false;
    ShowNewDocument(doc, [&] { return opened = doc->OnOpenDocument(canonical); });
    if (!opened) return nullptr;
    m_recentFiles.Add(canonical);
    emit recentFilesChanged();
    return doc;
}

void CVemowinApp::CloseDocument(CFileEditDoc* doc) {
    // What takes memory comes first: a document is never dropped from the
    // list without going.
    const std::vector<CFileEditView*> views = doc->Views();
    std::erase(m_docs, doc);
    disconnect(doc, nullptr, this, nullptr);
    for (CFileEditView* view : views) {
        auto* child = qobject_cast<CChildFrame*>(view->parentWidget());
        if (child) {
            m_pMainWnd->MdiArea()->removeSubWindow(child);
            child->deleteLater();
        }
    }
    doc->deleteLater();
}

void CVemowinApp::OnLastViewClosed(CFileEditDoc* doc) {
    std::erase(m_docs, doc);
    doc->deleteLater();
}

bool CVemowinApp::SaveAllModified() {
    for (CFileEditDoc* doc : m_docs)
        if (!doc->SaveModified()) return false;
    return true;
}

bool CVemowinApp::SettleEditsBeforeRun(const std::string& input) {
    const std::string data = CanonicalPath(input);
    // Results go beside the file as it was named, which may be a link.
    const std::string stem = CanonicalPath(DirectoryOf(input) + TitleOf(input));
    const std::string folder = DirectoryOf(stem);
    const std::string title = stem.substr(folder.size());
    for (CFileEditDoc* doc : m_docs) {
        if (!doc->IsModified() || doc->EditsGivenUp() || doc->PathName().empty()) continue;
        const std::string path = CanonicalPath(doc->PathName());
        const bool written =
            DirectoryOf(path) == folder && path.compare(folder.size(), title.size(), title) == 0;
        if ((path == data || written) && !doc->SaveOrGiveUpEdits()) return false;
    }
    return true;
}

void CVemowinApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.exec();
}

void CVemowinApp::OnFileOpen() {
    static const std::vector<FileFilter> filters = {
        {"平面观测文件(*.IN2)", "*.IN2"},           {"水准观测文件(*.IN1)", "*.IN1"},
        {"平面结果文件(*.OU2)", "*.OU2"},           {"高程结果文件(*.OU1)", "*.OU1"},
        {"贯通误差计算引导文件(*.GTI)", "*.GTI"},   {"贯通误差计算结果文件(*.GTO)", "*.GTO"},
        {"高程网模拟设计输入文件(*.OB1)", "*.OB1"}, {"平面网优化设计方案文件(*.FA2)", "*.FA2"},
        {"控制点近似坐标文件(*.XY0)", "*.XY0"},     {"控制网网形信息文件(*.NET)", "*.NET"},
        {"GPS网模拟设计方案文件(*.GFA)", "*.GFA"},  {"所有文件(*.*)", "*.*"},
    };
    auto path = Platform().OpenFileDialog("打开", filters, strDataPath);
    if (!path) return;
    std::string dir;
    if (GetPathFromFileName(*path, dir)) strDataPath = dir;
    OpenDocumentFile(*path);
}

void CVemowinApp::OnOpenRecentFile(int index) {
    const auto& files = m_recentFiles.Files();
    if (index < 0 || index >= static_cast<int>(files.size())) return;
    std::string path = files[index];
    if (!OpenDocumentFile(path)) {
        m_recentFiles.Remove(index);
        emit recentFilesChanged();
    }
}

bool CVemowinApp::IsGuardedWhileBusy(int id) {
    // Opening a recent file chooses a data file, as File > Open does.
    if (cmd::IsRecentFileCommand(id)) return true;
    const CommandInfo* command = FindCommand(id);
    return command && command->busy == WhileBusy::Refused;
}

void CVemowinApp::BeginBusy() {
    if (m_nBusy++ == 0) emit busyChanged(true);
}

void CVemowinApp::EndBusy() noexcept {
    if (m_nBusy == 0 || --m_nBusy > 0) return;
    // Also run as a failed command unwinds (CBusyScope): nothing may be
    // thrown from here, and what fails is told.
    RunTellingFailure([this] { SettleEditsAfterRun(); }, "重新打开计算写过的文件", kAppTitle);
    RunTellingFailure(
        [this] {
            emit busyChanged(false);
            if (m_bQuitRequested && m_pMainWnd) {
                m_bQuitRequested = false;
                m_pMainWnd->close();
            }
        },
        "操作", kAppTitle);
}

void CVemowinApp::SettleEditsAfterRun() {
    std::vector<std::string> written;
    for (CFileEditDoc* doc : m_docs) {
        if (!doc->ChangedOnDisk()) continue;
        if (doc->IsModified() && !doc->EditsGivenUp())
            doc->KeepApartFromFile();
        else if (FileExists(doc->PathName()))
            written.push_back(doc->PathName());
    }
    for (const std::string& path : written) OpenDocumentFile(path);
    // The answers held for the run that has ended.
    for (CFileEditDoc* doc : m_docs) doc->ForgetGivenUp();
}

void CVemowinApp::RequestQuit() {
    m_bQuitRequested = true;
}

}  // namespace vemo

#include "ShellTestSupport.h"

#include <QMdiArea>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {

QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt objects of other statics may outlive the tests.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TempHome::TempHome() {
    std::filesystem::create_directories(m_dir / "config");
    std::filesystem::create_directories(m_dir / "data");
    m_xdg = std::make_unique<ScopedXdgFolders>(m_dir);
    SetProfileProgram("Vemowin");  // forget a profile loaded from another folder
}

// Out of line: the environment's keeper is complete only here.
TempHome::~TempHome() = default;

std::string TempHome::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = m_dir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

std::string TempHome::IniPath() const {
    return (m_dir / "config/VEMO Win/Vemowin.ini").string();
}

ObjectWarnings::ObjectWarnings() {
    s_warnings.clear();
    m_previous = qInstallMessageHandler(&Record);
}

ObjectWarnings::~ObjectWarnings() {
    qInstallMessageHandler(m_previous);
}

void ObjectWarnings::Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith("QObject")) s_warnings << text;
}

void ShellTest::SetUp() {
    TestApp();
    m_home = std::make_unique<TempHome>();
    AppSettings() = CVemowinSettings{};
    strDataPath.clear();
    strNetName.clear();
    m_fake = std::make_unique<FakePlatform>();
}

void ShellTest::TearDown() {
    m_app.reset();
    QApplication::processEvents();  // deferred deletions
    m_fake.reset();
    m_home.reset();
}

bool ShellTest::Start(QStringList extraArgs) {
    m_app = std::make_unique<CVemowinApp>(m_fake.get());
    return m_app->InitInstance(QStringList{"vemowin", "--no-splash"} + extraArgs);
}

int ShellTest::WindowCount() const {
    return static_cast<int>(m_app->MainFrame()->MdiArea()->subWindowList().size());
}

}  // namespace vemo::test

#include "tests/support/FontconfigLeaks.h"

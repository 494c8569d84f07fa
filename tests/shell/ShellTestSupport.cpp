/*
 * Gives the shell tests a process-wide application object, a temporary home, and helpers that copy
 * example files and parse result texts. The fixture builds a home and a fake platform in SetUp,
 * leaves the application to Start so that a test can prepare files first, and takes them down in
 * the reverse order. Settings, the data path and the net name are globals shared by the tests, so
 * SetUp resets them each time.
 */
#include "ShellTestSupport.h"

#include <QMdiArea>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/qt/GuardedCommands.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {

QApplication& TestApp() {
    // Static because QApplication keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    // The program's own application object. Never destroyed: Qt objects of
    // other statics may outlive the tests.
    static QApplication* app = new CGuardedApplication(argc, argv, kAppTitle);
    return *app;
}

TempHome::TempHome() {
    std::filesystem::create_directories(m_dir / "config");
    std::filesystem::create_directories(m_dir / "data");
    // The folders exist before the environment points at them, and the profile is reset last so
    // that it is looked up in the new place.
    m_xdg = std::make_unique<ScopedXdgFolders>(m_dir);
    SetProfileProgram("Vemowin");  // forget a profile loaded from another folder
}

// Out of line: the environment's keeper is complete only here.
TempHome::~TempHome() = default;

std::string TempHome::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = m_dir / name;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the path is returned. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

std::string TempHome::IniPath() const {
    return (m_dir / "config/VEMO Win/Vemowin.ini").string();
}

ObjectWarnings::ObjectWarnings() {
    // The list is static and shared by all instances, so a new one starts by emptying it.
    s_warnings.clear();
    m_previous = qInstallMessageHandler(&Record);
}

ObjectWarnings::~ObjectWarnings() {
    qInstallMessageHandler(m_previous);
}

// Static, since Qt takes a plain function pointer. Other messages are dropped, not passed on to
// the previous handler.
void ObjectWarnings::Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith("QObject")) s_warnings << text;
}

std::string CopyExample(const TempHome& home, const std::string& name) {
    std::filesystem::path to = home.Dir() / "nets" / name;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / name, to);
    return to.string();
}

std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// Rows are taken between the second and third dashed lines after the heading: the first two
// enclose the column titles, the third ends the table. Without the heading the result is empty.
Coordinates ReportCoordinates(const std::string& text) {
    Coordinates rows;
    size_t at = text.find("平差坐标及其精度");
    if (at == std::string::npos) return rows;
    std::istringstream in(text.substr(at));
    std::string line;
    int dashes = 0;
    while (std::getline(in, line) && dashes < 3) {
        if (line.rfind("----", 0) == 0) {
            ++dashes;
            continue;
        }
        if (dashes != 2) continue;
        std::istringstream row(line);
        std::string name;
        double x, y;
        // A line that does not start with a name and two numbers is passed over; a repeated name
        // keeps its last row.
        if (row >> name >> x >> y) rows[name] = {x, y};
    }
    return rows;
}

Coordinates CoordinateFileRows(const std::string& text) {
    Coordinates rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string name, code;
        double x, y, h;
        // The height is read only to reach the code behind it: "P1 100 200 5 K" gives P1 the pair
        // 100, 200, while a row with another code is left out.
        if (row >> name >> x >> y >> h >> code && (code == "K" || code == "U")) rows[name] = {x, y};
    }
    return rows;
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
    // The application goes first because it holds a bare pointer to the fake platform; the home
    // goes last, when nothing uses its files.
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

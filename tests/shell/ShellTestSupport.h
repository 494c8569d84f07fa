// Support for the shell's tests: one QApplication for the whole program
// (offscreen), a temporary home for the profile and data files, and a started
// application whose questions and dialogs are answered by FakePlatform.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/FakePlatform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFolder.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo::test {

QApplication& TestApp();

// A fresh temporary folder that stands for the user's configuration and data
// folders while it lives.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& Dir() const { return m_dir; }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // Writes bytes exactly as given.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string IniPath() const;

private:
    ScopedFolder m_folder;
    const std::filesystem::path& m_dir = m_folder.Dir();
    std::unique_ptr<ScopedXdgFolders> m_xdg;  // the environment comes back with the home
};

// Qt's warnings about objects deleted the wrong way, while it lives.
class ObjectWarnings {
public:
    ObjectWarnings();
    ~ObjectWarnings();
    const QStringList& Warnings() const { return s_warnings; }

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& text);
    static inline QStringList s_warnings;
    QtMessageHandler m_previous = nullptr;
};

// Copies the example file name into the home's folder "nets"; its path.
std::string CopyExample(const TempHome& home, const std::string& name);

// Every file of folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder);

// Point name to X and Y (metres).
using Coordinates = std::map<std::string, std::pair<double, double>>;
// The coordinate rows of a plane report's text.
Coordinates ReportCoordinates(const std::string& text);
// The rows of a plane adjustment's coordinate file (.cor) text.
Coordinates CoordinateFileRows(const std::string& text);

// A started program: temporary home, scripted platform, no splash.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the application (Init steps); false when start-up failed.
    bool Start(QStringList extraArgs = {});
    CMainFrame& Frame() { return *m_app->MainFrame(); }
    int WindowCount() const;

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<CVemowinApp> m_app;
};

}  // namespace vemo::test

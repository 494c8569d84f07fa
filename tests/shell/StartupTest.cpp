// Start-up order, the main window, the splash, and the options loaded at
// start-up and saved at exit.
#include <QKeyEvent>
#include <QMdiArea>
#include <QTest>

#include "ShellTestSupport.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/Artwork.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/SplashWnd.h"

namespace vemo::test {
namespace {

using StartupTest = ShellTest;

// A file is passed on the command line on purpose, to show that it opens no window.
TEST_F(StartupTest, RunsItsStepsInOrderAndComesUpMaximisedAndEmpty) {
    std::string file = m_home->Write("net.in2", "1 2 3\n");
    ASSERT_TRUE(Start({QString::fromStdString(file)}));
    std::vector<std::string> expected = {"command line", "profile",       "templates",
                                         "main frame",   "shell command", "show maximized",
                                         "options"};
    EXPECT_EQ(m_app->StartupSteps(), expected);
    // The window state is a set of flags, so the one flag is tested rather than the whole value.
    EXPECT_TRUE(Frame().windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(Frame().isVisible());
    // A file named on the command line is not opened.
    EXPECT_EQ(WindowCount(), 0);
    // Start passes --no-splash, so none may be showing.
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(m_app->OptionsLoaded());
}

TEST_F(StartupTest, OptionsAreLoadedFromTheProfileAndWrittenBackAtExit) {
    // Written before Start, because the profile is read during start-up.
    m_home->Write("config/VEMO Win/Vemowin.ini",
                  "[Adjust Option]\nIteration Limit=abc\nOrder File=1\n"
                  "The number of decimal for XY=3\nRecent Data Path=/data/nets/\n"
                  "[Units Section]\nAngle Unit Type=2\n"
                  "[Coordinates System]\nShort Half-Axie Scale=298.2572235630\n"
                  "Long Half-Axie=6378137.0\n");
    ASSERT_TRUE(Start());
    const CVemowinSettings& s = AppSettings();
    EXPECT_EQ(s.m_fIterationLimit, 10.0f);  // a text that is no number reads as the default
    // Only the unreadable value is reported; keys that are absent take their defaults without a
    // message.
    EXPECT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
    EXPECT_TRUE(m_fake->HasMessage("[Adjust Option] Iteration Limit=abc，改用默认值 10.0"));
    EXPECT_EQ(s.m_bOrderFile, 1);
    EXPECT_EQ(s.m_nDecimalXY, 3);
    EXPECT_EQ(s.m_nDecimalH, 4);  // absent: default
    EXPECT_EQ(s.m_nAngleUnitType, 2);
    EXPECT_EQ(strDataPath, "/data/nets/");

    // Both changes are made in memory only and reach the file through ExitInstance.
    AppSettings().m_nDecimalH = 2;
    strDataPath = "/other/place/";
    m_app->ExitInstance();
    CIniProfile saved(m_home->IniPath());
    // The default that replaced "abc" is what gets saved, with two decimals.
    EXPECT_EQ(saved.GetProfileString("Adjust Option", "Iteration Limit", ""), "10.00");
    EXPECT_EQ(saved.GetProfileString("Adjust Option", "The number of decimal for H", ""), "2");
    EXPECT_EQ(saved.GetProfileString("Adjust Option", "Recent Data Path", ""), "/other/place/");
    // Eight decimals are written, so 298.2572235630 comes back as 298.25722356.
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Short Half-Axie Scale", ""),
              "298.25722356");
    // This key was not in the profile at the start: saving writes the defaults out as well.
    EXPECT_EQ(saved.GetProfileString("Variance And Blunder Option", "Variance Scale", ""), "1.20");
}

TEST_F(StartupTest, AFirstStartWithAnEmptyProfileTakesTheDefaults) {
    ASSERT_TRUE(Start());
    const CVemowinSettings& s = AppSettings();
    EXPECT_EQ(s.m_nDistanceWeightType, 1);
    EXPECT_EQ(s.m_bUseDistanceIntersect, 1);
    EXPECT_FLOAT_EQ(s.m_fIterationLimit, 10.0f);
    EXPECT_EQ(s.m_dLongHalfAxis, 6378245.0);
    // With no recent data path in the profile, the data path falls back to the current folder.
    EXPECT_EQ(strDataPath, CurrentFolder());
}

TEST_F(StartupTest, TheRecentFilesComeBackAfterARestart) {
    ASSERT_TRUE(Start());
    std::string a = m_home->Write("a.in2", "a\n");
    std::string b = m_home->Write("b.in2", "b\n");
    m_app->OpenDocumentFile(a);
    m_app->OpenDocumentFile(b);
    // Exit saves the list, the reset destroys the first application, and the profile is then
    // forgotten, so the second start can know the files only from disk. The home stays the same
    // throughout.
    m_app->ExitInstance();
    m_app.reset();
    SetProfileProgram("Vemowin");  // read the file afresh
    ASSERT_TRUE(Start());
    // Latest first: b was opened after a, so it leads.
    std::vector<std::string> expected = {CanonicalPath(b), CanonicalPath(a)};
    EXPECT_EQ(m_app->RecentFiles().Files(), expected);
    Frame().RebuildRecentFileMenu();
    // The index counts from zero in that order, so 1 means a.
    m_app->OnOpenRecentFile(1);
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_app->Documents()[0]->PathName(), CanonicalPath(a));
}

// InitInstance is not called, so no options are loaded. Saving at this point would put values the
// user never chose into the profile; the changed decimal count gives the exit something it could
// wrongly write.
TEST_F(StartupTest, OptionsThatWereNeverLoadedAreNotSaved) {
    m_app = std::make_unique<CVemowinApp>(m_fake.get());
    AppSettings().m_nDecimalXY = 6;
    m_app->ExitInstance();
    EXPECT_FALSE(FileExists(m_home->IniPath()));
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++keys;
        // False lets the event go on to the widget, so counting does not alter what is tested.
        return false;
    }
};

TEST_F(StartupTest, TheSplashShowsOurPictureAndAKeyPressHidesItWithoutPassingOn) {
    m_app = std::make_unique<CVemowinApp>(m_fake.get());
    // Called directly and not through Start, which would add --no-splash.
    ASSERT_TRUE(m_app->InitInstance({"vemowin"}));
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(kSplashWidth, kSplashHeight));

    KeyCounter counter;
    // The counter sits on the frame, so a count of zero means the key was stopped before it got
    // there.
    Frame().installEventFilter(&counter);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // sendEvent delivers before it returns, so the effect can be checked at once without running
    // the event loop.
    QApplication::sendEvent(&Frame(), &press);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(counter.keys, 0);
    // Once gone, keys reach the window again.
    QApplication::sendEvent(&Frame(), &press);
    EXPECT_EQ(counter.keys, 1);
    // The counter is a local object, so it is taken off the frame, which outlives it.
    Frame().removeEventFilter(&counter);
}

}  // namespace
}  // namespace vemo::test

// The main program with its real platform: each kind of the platform's
// dialogs opens over the main window and closes, and the program goes on to
// open document windows and a progress window. A closed dialog must be gone
// for good: a window that still lists it among its children reaches freed
// memory the next time it walks them. A test program of its own, so that no
// other source file of it brings a second copy of the dialogs' code.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "platform/IniProfile.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/OptionsSheet.h"

namespace vemo::test {
namespace {

class PlatformDialogTest : public OwnDialogsTest {
protected:
    // Runs a menu command as the menu does; its dialogs get the answers.
    void Run(int id, std::vector<Answer> answers) {
        for (Answer& a : answers) m_answers->Expect(std::move(a));
        Frame().Action(id)->trigger();
        ExpectAllAnswered(std::to_string(id));
    }
};

TEST_F(PlatformDialogTest, EachDialogClosesForGoodAndTheProgramGoesOn) {
    m_home->Write("config/VEMO Win/Vemowin.ini", "[Adjust Option]\nIteration Limit=abc\n");
    // The start-up warning about the settings stands over the main window.
    m_answers->Expect(Ok("[Adjust Option] Iteration Limit=abc，改用默认值 10.0"));
    ASSERT_TRUE(StartWithOwnDialogs());
    ExpectAllAnswered("start");
    Frame().activateWindow();  // the dialogs stand over it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));

    Run(cmd::kFileOpen, {CancelFileDialog()});
    EXPECT_EQ(WindowCount(), 0);
    Run(cmd::kFileNew, {});
    EXPECT_EQ(WindowCount(), 1);

    // The options sheet refuses a field that is no number in a box of its own.
    Run(cmd::kOptions, {[](QWidget* w) {
                            auto* sheet = qobject_cast<COptionsSheet*>(w);
                            ASSERT_NE(sheet, nullptr) << w->windowTitle().toStdString();
                            QLineEdit* field = sheet->findChild<QLineEdit*>("ctl1007");
                            ASSERT_NE(field, nullptr);
                            field->setText("abc");
                            sheet->OkButton()->click();
                        },
                        Ok("请输入一个数字。"), Escape});

    // A plane adjustment asks for its file and shows its progress window; the
    // report opens in a window of its own.
    const std::filesystem::path net = m_home->Dir() / "plane.IN2";
    std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / "plane.IN2", net);
    Run(cmd::kFileOpen, {ChooseFile(net.string())});
    EXPECT_EQ(WindowCount(), 2);
    Run(cmd::kAdjustPlane, {ChooseFile(net.string()), Ok("完毕!")});
    EXPECT_EQ(WindowCount(), 3);
    EXPECT_TRUE(std::filesystem::exists(m_home->Path("plane.ou2")));
    Run(cmd::kFileNew, {});
    EXPECT_EQ(WindowCount(), 4);

    // The settings that were warned about are written back sound.
    m_app->ExitInstance();
    EXPECT_EQ(
        CIniProfile(m_home->IniPath()).GetProfileString("Adjust Option", "Iteration Limit", ""),
        "10.00");
}

}  // namespace
}  // namespace vemo::test

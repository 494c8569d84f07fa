// The main program with its real platform: each kind of the platform's
// dialogs opens over the main window and closes, and the program goes on to
// open document windows and a progress window. A closed dialog must be gone
// for good: a window that still lists it among its children reaches freed
// memory the next time it walks them. A test program of its own, so that no
// other source file of it brings a second copy of the dialogs' code.
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/IniProfile.h"
#include "platform/Settings.h"
#include "tests/shell/ShellTestSupport.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/OptionsSheet.h"

namespace vemo::test {
namespace {

using Answer = std::function<void(QWidget*)>;

// Answers the program's modal windows in turn as each comes up, from the
// event loop, as a user would. A window nobody expected is closed with
// Escape and remembered.
class ModalAnswers {
public:
    ModalAnswers() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(5);
    }
    void Expect(Answer answer) { m_queue.push_back(std::move(answer)); }
    bool AllGiven() const { return m_queue.empty(); }
    const QStringList& Unexpected() const { return m_unexpected; }

private:
    void Look() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == m_last) return;
        m_last = w;
        Answer answer = [this](QWidget* unexpected) {
            auto* box = qobject_cast<QMessageBox*>(unexpected);
            m_unexpected << (box ? box->text() : unexpected->windowTitle());
            QTest::keyClick(unexpected, Qt::Key_Escape);
        };
        if (!m_queue.empty()) {
            answer = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Not from within the timer: an answer may open a window of its own.
        QTimer::singleShot(0, w, [w, answer] { answer(w); });
    }

    QTimer m_timer;
    std::deque<Answer> m_queue;
    QPointer<QWidget> m_last;
    QStringList m_unexpected;
};

void Escape(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
}

// A message box that says text, answered with OK.
Answer Ok(const std::string& text) {
    return [text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << w->windowTitle().toStdString();
        EXPECT_THAT(box->text().toStdString(), testing::HasSubstr(text));
        box->button(QMessageBox::Ok)->click();
    };
}

Answer ChooseFile(const std::string& path) {
    return [path](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr) << w->windowTitle().toStdString();
        // Typed into the name field and taken with Enter, as a user does.
        auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
    };
}

Answer CancelFileDialog() {
    return [](QWidget* w) {
        ASSERT_NE(qobject_cast<QFileDialog*>(w), nullptr) << w->windowTitle().toStdString();
        Escape(w);
    };
}

class PlatformDialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_fake.reset();  // the program's own dialogs
        m_answers = std::make_unique<ModalAnswers>();
    }
    void TearDown() override {
        m_answers.reset();
        ShellTest::TearDown();
    }
    bool StartWithOwnDialogs() {
        m_app = std::make_unique<CVemowinApp>();
        return m_app->InitInstance({"vemowin", "--no-splash"});
    }
    // Runs a menu command as the menu does; its dialogs get the answers.
    void Run(int id, std::vector<Answer> answers) {
        for (Answer& a : answers) m_answers->Expect(std::move(a));
        Frame().Action(id)->trigger();
        EXPECT_TRUE(m_answers->AllGiven()) << id;
        EXPECT_TRUE(m_answers->Unexpected().isEmpty())
            << m_answers->Unexpected().join('\n').toStdString();
        ExpectNoDialogLeft();
    }
    // A closed dialog is no longer among the main window's children.
    void ExpectNoDialogLeft() {
        QApplication::processEvents();
        EXPECT_TRUE(Frame().findChildren<QMessageBox*>().isEmpty());
        EXPECT_TRUE(Frame().findChildren<QFileDialog*>().isEmpty());
    }

    std::unique_ptr<ModalAnswers> m_answers;  // once the application is there
};

TEST_F(PlatformDialogTest, EachDialogClosesForGoodAndTheProgramGoesOn) {
    m_home->Write("config/VEMO Win/Vemowin.ini", "[Adjust Option]\nIteration Limit=abc\n");
    // The start-up warning about the settings stands over the main window.
    m_answers->Expect(Ok("[Adjust Option] Iteration Limit=abc，改用默认值 10.0"));
    ASSERT_TRUE(StartWithOwnDialogs());
    EXPECT_TRUE(m_answers->AllGiven());
    ExpectNoDialogLeft();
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

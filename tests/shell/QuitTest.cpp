// Quitting the program with many edited windows: the program's own message
// boxes ask about each document, answered as a user would, and every object
// of the windows, the documents and the questions goes exactly once, even a
// question whose window went while it was open.
#include <QAbstractButton>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ShellTestSupport.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

class QuitTest : public ShellTest {
protected:
    // Yes and No by turns to each question, as it comes up; a question over
    // the window that is about to go is left to go with it.
    void AnswerAsAUser() {
        QObject::connect(&m_answer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (m_passing) {
                EXPECT_EQ(box->parentWidget(), m_passing.data());
                m_passing->close();
                return;
            }
            box->button(m_asked++ % 2 == 0 ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        m_answer.start(1);
    }
    // Closes the main window from the event loop, as the window manager does.
    void Quit() {
        QEventLoop loop;
        QTimer::singleShot(0, [this, &loop] {
            Frame().close();
            loop.quit();
        });
        loop.exec();
    }

    QTimer m_answer;
    int m_asked = 0;
    QPointer<QDialog> m_passing;  // a window that closes itself while a question stands over it
};

TEST_F(QuitTest, QuittingWithManyEditedWindowsAsksAboutEachAndDeletesEveryObjectOnce) {
    const ObjectWarnings warnings;
    m_fake.reset();  // the program's own message boxes
    m_app = std::make_unique<CVemowinApp>();
    ASSERT_TRUE(m_app->InitInstance({"vemowin", "--no-splash"}));
    constexpr int kWindows = 14;
    std::vector<std::string> paths;
    for (int i = 0; i < kWindows; ++i) {
        paths.push_back(m_home->Write("net" + std::to_string(i) + ".in2", "P1 L 0\n"));
        ASSERT_NE(m_app->OpenDocumentFile(paths.back()), nullptr);
        QTest::keyClick(Frame().ActiveEditView()->Pane(), Qt::Key_X);
    }
    // The quit comes while a window of the program's that closes itself is
    // the active one: the first question stands over it and goes with it.
    // That question counts as unanswered, and nothing is closed or lost.
    m_passing = new QDialog(&Frame());
    m_passing->setAttribute(Qt::WA_DeleteOnClose);
    m_passing->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_passing));
    AnswerAsAUser();
    Quit();
    EXPECT_TRUE(m_passing.isNull());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(WindowCount(), kWindows);
    EXPECT_EQ(m_asked, 0);

    Quit();
    m_answer.stop();
    EXPECT_EQ(m_asked, kWindows);
    EXPECT_FALSE(Frame().isVisible());
    m_app->ExitInstance();
    m_app.reset();
    QApplication::processEvents();
    for (int i = 0; i < kWindows; ++i)
        EXPECT_EQ(ReadBytes(paths[i]), i % 2 == 0 ? "xP1 L 0\n" : "P1 L 0\n") << paths[i];
    EXPECT_TRUE(warnings.Warnings().isEmpty()) << warnings.Warnings().join('\n').toStdString();
}

}  // namespace
}  // namespace vemo::test

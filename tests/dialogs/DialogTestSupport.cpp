#include "tests/dialogs/DialogTestSupport.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <algorithm>

#include "vemowin/shell/MainFrame.h"

namespace vemo::test {

ModalAnswers::ModalAnswers() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start(5);
}

void ModalAnswers::Look() {
    QWidget* w = QApplication::activeModalWidget();
    // A window comes up again when another closed over it, but not while
    // its own answer is still going on (between two windows it opens).
    if (!w || !w->isVisible() || w == m_last) return;
    if (std::find(m_answering.begin(), m_answering.end(), w) != m_answering.end()) return;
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
    QTimer::singleShot(0, w, [this, w, answer] {
        m_answering.push_back(w);
        answer(w);
        m_answering.erase(std::find(m_answering.begin(), m_answering.end(), w));
    });
}

void Escape(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
}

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

void OwnDialogsTest::SetUp() {
    ShellTest::SetUp();
    m_fake.reset();  // the program's own dialogs
    m_answers = std::make_unique<ModalAnswers>();
}

void OwnDialogsTest::TearDown() {
    m_answers.reset();
    ShellTest::TearDown();
}

bool OwnDialogsTest::StartWithOwnDialogs() {
    m_app = std::make_unique<CVemowinApp>();
    return m_app->InitInstance({"vemowin", "--no-splash"});
}

void OwnDialogsTest::ExpectAllAnswered(const std::string& what) {
    EXPECT_TRUE(m_answers->AllGiven()) << what;
    EXPECT_TRUE(m_answers->Unexpected().isEmpty())
        << what << ": " << m_answers->Unexpected().join('\n').toStdString();
    // A closed dialog is no longer among the main window's children.
    QApplication::processEvents();
    EXPECT_TRUE(Frame().findChildren<QMessageBox*>().isEmpty()) << what;
    EXPECT_TRUE(Frame().findChildren<QFileDialog*>().isEmpty()) << what;
}

}  // namespace vemo::test

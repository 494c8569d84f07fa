// The main program with its real platform, for the tests of its dialogs: the
// modal windows it opens are answered in turn from the event loop, as a user
// answers them.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"

namespace vemo::test {

using Answer = std::function<void(QWidget*)>;

// Answers the program's modal windows in turn as each comes up. A window
// nobody expected is closed with Escape and remembered.
class ModalAnswers {
public:
    ModalAnswers();
    void Expect(Answer answer) { m_queue.push_back(std::move(answer)); }
    bool AllGiven() const { return m_queue.empty(); }
    const QStringList& Unexpected() const { return m_unexpected; }

private:
    void Look();

    QTimer m_timer;
    std::deque<Answer> m_queue;
    QPointer<QWidget> m_last;
    std::vector<const QWidget*> m_answering;  // whose answers are running
    QStringList m_unexpected;
};

void Escape(QWidget* w);
// A message box that says text, answered with OK.
Answer Ok(const std::string& text);
// The file dialog, answered with path typed into its name field.
Answer ChooseFile(const std::string& path);
Answer CancelFileDialog();

// A started program whose dialogs are its own, not the scripted platform's.
class OwnDialogsTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;
    bool StartWithOwnDialogs();
    // Every answer given, none missing, and no dialog left behind.
    void ExpectAllAnswered(const std::string& what);

    std::unique_ptr<ModalAnswers> m_answers;  // once the application is there
};

}  // namespace vemo::test

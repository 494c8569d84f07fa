// Every item of the 编辑 menu, chosen from the real menu bar, and the
// editor's own editing keys, on every kind of document and whatever the
// clipboard holds: nothing (no program owns it), an owner offering no format
// at all (what an X clipboard whose owner went looks like), text, or only an
// image. Nothing to paste pastes nothing; text pastes at the caret.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/MenuBarUser.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/FindReplaceDlg.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

enum class Clipboard { Nothing, NoFormat, Text, Image };

const char* Name(Clipboard c) {
    switch (c) {
        case Clipboard::Nothing:
            return "nothing";
        case Clipboard::NoFormat:
            return "an owner offering no format";
        case Clipboard::Text:
            return "text";
        case Clipboard::Image:
            return "an image";
    }
    return "";
}

constexpr const char* kPasted = "粘贴";

void Fill(Clipboard c) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (c == Clipboard::NoFormat) clipboard->setMimeData(new QMimeData);
    if (c == Clipboard::Text) clipboard->setText(QString::fromUtf8(kPasted));
    if (c == Clipboard::Image) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        clipboard->setImage(image);
    }
}

enum class Kind { New, Edited, Report, EmptyReport };

struct Document {
    Kind kind;
    const char* name;
};

const Document kDocuments[] = {
    {Kind::New, "a new document"},
    {Kind::Edited, "an input file with a character typed"},
    {Kind::Report, "a report as read"},
    {Kind::EmptyReport, "an empty file as read"},
};

class EditMenuTest : public OwnDialogsTest {
protected:
    void SetUp() override {
        OwnDialogsTest::SetUp();
        const fs::path dir = m_home->Dir();
        std::ofstream(dir / "net.IN2", std::ios::binary) << "1.0 2 2 1\r\nA 0 0\r\n";
        std::ofstream(dir / "net.ou2", std::ios::binary) << "平差报告\r\n第二行\r\n";
        std::ofstream(dir / "empty.ou2", std::ios::binary);
    }
    void Start() {
        m_app.reset();
        QApplication::processEvents();
        ASSERT_TRUE(StartWithOwnDialogs());
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
    void Choose(const QStringList& path, std::vector<Answer> answers = {}) {
        for (Answer& a : answers) m_answers->Expect(std::move(a));
        ChooseFromMenuBar(Frame(), path);
        ExpectAllAnswered(path.join(" > ").toStdString());
    }
    void Open(const Document& d) {
        const std::string home = m_home->Dir().string() + "/";
        switch (d.kind) {
            case Kind::New:
                Choose({"文件(&F)", "新建"});
                break;
            case Kind::Edited:
                Choose({"文件(&F)", "打开..."}, {ChooseFile(home + "net.IN2")});
                QTest::keyClick(Frame().ActiveEditView()->Pane(), Qt::Key_X);
                break;
            case Kind::Report:
                Choose({"文件(&F)", "打开..."}, {ChooseFile(home + "net.ou2")});
                break;
            case Kind::EmptyReport:
                Choose({"文件(&F)", "打开..."}, {ChooseFile(home + "empty.ou2")});
                break;
        }
    }
    QString Text() {
        CFileEditView* view = Frame().ActiveEditView();
        return view ? view->GetDocument()->PlainText() : QString("(no editor)");
    }
    // Runs body(clipboard) on a fresh program with each kind of document in
    // front and the clipboard holding each of its states.
    template <class Body>
    void ForEveryDocumentAndClipboard(Body body) {
        for (const Document& d : kDocuments) {
            for (Clipboard c :
                 {Clipboard::Nothing, Clipboard::NoFormat, Clipboard::Text, Clipboard::Image}) {
                SCOPED_TRACE(std::string(d.name) + ", clipboard holding " + Name(c));
                Start();
                Open(d);
                ASSERT_NE(Frame().ActiveEditView(), nullptr);
                Fill(c);
                body(c);
            }
        }
    }
    // Text pasted once from a clipboard holding text, else nothing, into the
    // text before.
    void ExpectPasted(Clipboard c, const QString& before) {
        EXPECT_EQ(Text().count(QString::fromUtf8(kPasted)), c == Clipboard::Text ? 1 : 0);
        EXPECT_EQ(Text().remove(QString::fromUtf8(kPasted)), before);
    }
    // The find window a menu item opened, closed again.
    void CloseFindWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CFindReplaceDlg*>(w); dlg && dlg->isVisible())
                dlg->close();
        QApplication::processEvents();
    }
};

TEST_F(EditMenuTest, EveryItemIsSafeOnEveryDocumentWhateverTheClipboardHolds) {
    const QStringList items = {"撤消", "剪切", "复制", "查找...", "查找下一个", "替换...", "粘贴"};
    ForEveryDocumentAndClipboard([&](Clipboard c) {
        QString before;
        for (const QString& item : items) {
            SCOPED_TRACE(item.toStdString());
            before = Text();
            Choose({"编辑(&E)", item});
            CloseFindWindow();
            // Undo may take back the typed character; the others change
            // nothing with no selection, and paste is looked at below.
            if (item != "粘贴" && item != "撤消") {
                EXPECT_EQ(Text(), before);
            }
        }
        ExpectPasted(c, before);
    });
}

// The editor's own keys, which the text takes before the menu's shortcuts.
TEST_F(EditMenuTest, TheEditingKeysAreSafeWhateverTheClipboardHolds) {
    const QKeySequence keys[] = {
        QKeySequence::Paste, QKeySequence("Shift+Ins"), QKeySequence::Undo,  QKeySequence::Cut,
        QKeySequence::Copy,  QKeySequence::SelectAll,   QKeySequence::Delete};
    ForEveryDocumentAndClipboard([&](Clipboard c) {
        const QString before = Text();
        QTest::keySequence(Frame().ActiveEditView()->Pane(), QKeySequence::Paste);
        ExpectPasted(c, before);
        for (const QKeySequence& key : keys)
            QTest::keySequence(Frame().ActiveEditView()->Pane(), key);
    });
}

}  // namespace
}  // namespace vemo::test

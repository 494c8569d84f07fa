// A command that fails in a way it does not tell itself (it throws) ends
// there: the user is told, in Chinese, memory running out as "内存不足", and
// the program goes on with every window as it was, an unsaved edit too.
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTextCursor>
#include <filesystem>
#include <map>
#include <new>
#include <stdexcept>

#include "FailingConverter.h"
#include "ShellTestSupport.h"
#include "platform/CommandFailure.h"
#include "platform/qt/GuardedCommands.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"

namespace fs = std::filesystem;

namespace vemo::test {
namespace {

using namespace cmd;
using CommandFailureTest = ShellTest;

// The three runs that met a converter that could not be opened, as a memory
// limit makes it fail: the message says so, the previous results stay byte
// for byte, the unsaved edit stays in its window, and the next run goes.
TEST_F(CommandFailureTest, ARunWhoseConverterCannotOpenIsToldAndTheProgramGoesOn) {
    ASSERT_TRUE(Start());
    struct Run {
        int id;
        const char* menuText;
        std::vector<const char*> files;  // the data file first
        const char* report;
    };
    const Run runs[] = {
        {kAdjustLevel, "高程网", {"level.IN1"}, "level.ou1"},
        {kAdjustPlaneFree, "平面自由网", {"planefree.IN2", "planefree.XY0"}, "planefree.ou2"},
        {kVarianceComponent, "方差分量估计", {"varcomp.IN2"}, "varcomp.ouf"},
    };
    const std::pair<int, std::string> failures[] = {
        {EINVAL,
         "没有完成: 系统不能打开从UTF-8到GB18030的编码转换: " + std::string(strerror(EINVAL))},
        {ENOMEM, kOutOfMemoryText},
    };
    CFileEditDoc* edit = m_app->OnFileNew();
    QTextCursor(edit->Document()).insertText("未保存的编辑");
    for (const Run& run : runs) {
        std::string data;
        for (const char* name : run.files) {
            const std::string path = CopyExample(*m_home, name);
            if (data.empty()) data = path;
        }
        m_fake->dialogPaths = {data};
        Frame().OnCommand(run.id);  // the previous results
        const auto before = FolderBytes(m_home->Path("nets"));
        for (const auto& [error, message] : failures) {
            SCOPED_TRACE(std::string(run.menuText) + " " + strerror(error));
            m_fake->messages.clear();
            m_fake->dialogPaths = {data};
            {
                const FailingConverter converter(error);
                Frame().OnCommand(run.id);
            }
            // The run's own questions (whether to iterate on) come first.
            ASSERT_FALSE(m_fake->messages.empty());
            const std::string expected =
                error == ENOMEM ? message : "命令'" + std::string(run.menuText) + "'" + message;
            EXPECT_EQ(m_fake->messages.back().text, expected) << m_fake->MessageLog();
            EXPECT_EQ(FolderBytes(m_home->Path("nets")), before);
            EXPECT_FALSE(m_app->IsBusy());
            EXPECT_TRUE(Frame().Action(run.id)->isEnabled());
            ASSERT_EQ(m_app->Documents().front(), edit);
            EXPECT_TRUE(edit->IsModified());
            EXPECT_EQ(edit->PlainText(), "未保存的编辑");
        }
        const std::string report = m_home->Path("nets/") + run.report;
        fs::remove(report);
        m_fake->dialogPaths = {data};
        Frame().OnCommand(run.id);
        EXPECT_TRUE(fs::exists(report)) << m_fake->MessageLog();
    }
}

// A handler of a window event that throws (Qt's own code does when memory
// runs out) ends at that event: the user is told and the next event is
// handled.
TEST_F(CommandFailureTest, AWindowEventWhoseHandlerThrowsIsToldAndTheNextOneIsHandled) {
    ASSERT_TRUE(Start());
    class Throwing : public QObject {
    public:
        int handled = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::Type(QEvent::User + 1)) throw std::runtime_error("坏了");
            if (e->type() == QEvent::Type(QEvent::User + 2)) throw std::bad_alloc();
            ++handled;
            return true;
        }
    } receiver;
    for (int type : {QEvent::User + 1, QEvent::User + 2, int{QEvent::User}})
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(type)));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.handled, 1);
    ASSERT_EQ(m_fake->messages.size(), 2u) << m_fake->MessageLog();
    EXPECT_EQ(m_fake->messages[0].text, "操作没有完成: 坏了");
    EXPECT_EQ(m_fake->messages[1].text, kOutOfMemoryText);
    EXPECT_EQ(m_fake->messages[0].caption, kAppTitle);
}

// A dialog's button that does a command's work: what it throws is told,
// named by the button, and the button works again.
TEST_F(CommandFailureTest, ADialogsCommandButtonThatThrowsIsToldByItsName) {
    ASSERT_TRUE(Start());
    QPushButton button("转换计算(&C)");
    int clicks = 0;
    ConnectCommand(&button, &button, [&clicks] {
        if (++clicks == 1) throw std::runtime_error("矩阵求逆出错");
    });
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
    EXPECT_EQ(m_fake->messages[0].text, "命令'转换计算'没有完成: 矩阵求逆出错");
}

}  // namespace
}  // namespace vemo::test

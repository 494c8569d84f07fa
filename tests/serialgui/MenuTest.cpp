// The link program's menu commands open the real transfer dialogs: the port
// chosen through the menu is the one the next receive opens, and a receive
// started from the menu stores what the field book sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <future>

#include "../serial/FieldBook.h"
#include "platform/FakePlatform.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/dialogs/ReceiveDlg.h"
#include "vemocomm/dialogs/SelectPortDlg.h"
#include "vemocomm/dialogs/SendDataDlg.h"
#include "vemocomm/serial/PortChoice.h"
#include "vemocomm/shell/CommandIds.h"
#include "vemocomm/shell/MainFrame.h"
#include "vemocomm/shell/VemocommApp.h"

using namespace vemo::comm;

namespace {

// Drives the program through its menu actions instead of building the dialogs directly. COM1 leads
// to a missing device and COM2 to the field book, so a receive can succeed only after COM2 has
// been chosen.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_serialgui";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        ::setenv("VEMO_COM1", "/dev/no-such-tty", 1);
        ::setenv("VEMO_COM2", book.SlavePath().c_str(), 1);
        // The port variables are set before the application object is created, so everything it
        // opens later sees them.
        m_app = std::make_unique<CVemocommApp>(&fake, DefaultLinkDialogs());
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        ::unsetenv("VEMO_COM1");
        ::unsetenv("VEMO_COM2");
    }
    // Triggers the command; act runs on the dialog it opens, which act must end.
    void WithDialog(int id, const std::function<void(QWidget*)>& act) {
        bool acted = false;
        // The command's dialog is modal and trigger() does not return until it closes, so act has
        // to be queued beforehand. The zero timer fires inside the dialog's own event loop, when
        // that dialog is the active modal widget. An act that leaves the dialog open would keep
        // trigger() from returning.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(dialog);
        });
        m_app->MainFrame()->Action(id)->trigger();
        // The ASSERT above leaves only the timer's function, so a missing dialog is also caught
        // here, with the command's id.
        EXPECT_TRUE(acted) << id;
    }
    // Called from within act, it runs events nested in the modal dialog's loop. The condition is
    // tested once more at the end, so one that comes true just at the deadline still counts.
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = FieldBook::Clock::now() + std::chrono::seconds(5);
        while (!done() && FieldBook::Clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    test::CommTempHome home;
    FieldBook book;
    vemo::FakePlatform fake;
    // Declared last and so destroyed first, while the fake platform it was given a pointer to
    // still exists.
    std::unique_ptr<CVemocommApp> m_app;
};

TEST_F(MenuTest, EveryLinkCommandOpensItsDialog) {
    const std::pair<int, const char*> commands[] = {
        {cmd::kSelectPort, "选择串行口"},
        {cmd::kReceiveControlData, "接收控制数据"},
        {cmd::kReceiveLevelData, "接收水准数据"},
        {cmd::kReceiveDetailData, "接收碎部数据"},
        {cmd::kReceivePierData, "接收桥墩放样数据"},
        {cmd::kReceiveRoadData, "接收道路测量数据"},
        {cmd::kReceiveStakeoutData, "接收工程放样数据"}};
    for (auto [id, caption] : commands) {
        ASSERT_TRUE(m_app->MainFrame()->Action(id)->isEnabled()) << id;
        // The caption is copied into the lambda under its own name, since a structured binding
        // cannot be captured directly before C++20.
        WithDialog(id, [caption = caption](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle().toStdString(), caption);
            static_cast<QDialog*>(dialog)->reject();
        });
    }
    const std::pair<int, const char*> sends[] = {
        {cmd::kSendKnownPoints, "发送已知点文件"},
        {cmd::kSendSurveyData, "控制测量原始数据文件"},
        {cmd::kSendLevelData, "发送水准测量文件"},
        {cmd::kSendPlaneTransformData, "发送二维中间结果文件"},
        {cmd::kSendHeightTransformData, "发送一维中间结果文件"},
        {cmd::kSendStakeoutPoints, "发送放样点坐标文件文件"},
        {cmd::kSendTextFile, "发送任意文本文件"}};
    for (auto [id, title] : sends) {
        WithDialog(id, [title = title](QWidget* dialog) {
            // The seven send commands share one dialog class, so the title is what shows that each
            // command passed its own kind.
            auto* send = dynamic_cast<CSendDataDlg*>(dialog);
            ASSERT_NE(send, nullptr);
            EXPECT_EQ(send->Title(), title);
            send->reject();
        });
    }
}

TEST_F(MenuTest, PortChosenFromTheMenuIsTheOneTheReceiveOpens) {
    WithDialog(cmd::kSelectPort, [](QWidget* dialog) {
        auto* port = dynamic_cast<CSelectPortDlg*>(dialog);
        ASSERT_NE(port, nullptr);
        port->Com2Button()->click();
        port->OnConfirm();
    });
    EXPECT_EQ(ReadPortChoice(), 1);

    fake.dialogPaths = {home.Path("road.XY0")};
    auto fieldBook = std::async(std::launch::async, [&] {
        // This thread starts before the dialog is even opened, so the wait for the kind byte is
        // given five seconds to cover opening it, ticking the box and pressing Start.
        EXPECT_EQ(book.ReadByte(5000), 0x12);
        book.Write(std::string("S1,10.0,20.0\r\n"));
        EXPECT_EQ(book.ReadByte(), 0x0A);
        book.Write(std::vector<uint8_t>{0x04});
        // The sum covers the line with its CR and LF and also the end byte 0x04, and it goes out
        // as four bytes, low byte first.
        book.Write(LittleEndian32(ReceiveSum(Concat({std::vector<uint8_t>{
            'S', '1', ',', '1', '0', '.', '0', ',', '2', '0', '.', '0', '\r', '\n', 0x04}}))));
    });
    WithDialog(cmd::kReceiveRoadData, [&](QWidget* dialog) {
        auto* road = dynamic_cast<CReceiveDlg*>(dialog);
        ASSERT_NE(road, nullptr);
        ASSERT_EQ(road->Port().Device(), book.SlavePath());
        // Ticking the box asks for a file and takes the path put into dialogPaths above, so it has
        // to come before Start.
        road->KindBox(1)->click();
        road->StartButton()->click();
        EXPECT_TRUE(RunUntil([&] { return fake.HasMessage("数据通讯完成"); }));
        road->ReturnButton()->click();
    });
    fieldBook.get();
    // The text is stored exactly as received, CR and LF included, while the end byte and the sum
    // stay out of the file.
    EXPECT_EQ(ReadFileBytes(home.Path("road.XY0")), "S1,10.0,20.0\r\n");
}

}  // namespace

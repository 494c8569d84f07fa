// The transfer dialogs driven offscreen, the test playing the field book on
// the pseudo-terminal the dialogs open as COM1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <future>

#include "../serial/FieldBook.h"
#include "platform/FakePlatform.h"
#include "tests/support/FontconfigLeaks.h"
#include "vemocomm/dialogs/ReceiveDlg.h"
#include "vemocomm/dialogs/SelectPortDlg.h"
#include "vemocomm/dialogs/SendDataDlg.h"
#include "vemocomm/serial/PortChoice.h"

using namespace vemo::comm;

namespace {

QApplication& App() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static
    // like the object itself. One instance serves every test that calls this function.
    static int argc = 1;
    static char name[] = "test_serialgui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class DialogTest : public ::testing::Test {
protected:
    // The application must exist before any widget. The variables are set before a test builds its
    // dialog, because the dialog already opens its port while being constructed. The configuration
    // folder lies in the test's own temporary folder, so no stored port choice carries over, and
    // clearing VEMO_COM2 removes what the COM2 test leaves set.
    void SetUp() override {
        App();
        ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
        ::setenv("VEMO_COM1", book.SlavePath().c_str(), 1);
        ::unsetenv("VEMO_COM2");
    }
    void TearDown() override {
        ::unsetenv("VEMO_COM1");
        // Delivers what the test's dialogs left in the event queue while the fake platform and the
        // field book still exist.
        QApplication::processEvents();
    }
    // Lets the window run until the condition holds; false after the time.
    bool RunUntil(const std::function<bool()>& done, int ms = 3000) {
        auto deadline = FieldBook::Clock::now() + std::chrono::milliseconds(ms);
        // The dialog runs on this thread, so its progress depends on the events let through here.
        // The condition is tested before the deadline, which means one that already holds succeeds
        // whatever the time.
        while (!done()) {
            if (FieldBook::Clock::now() > deadline) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    TempFolder dir;
    FieldBook book;
    vemo::FakePlatform fake;
};

TEST_F(DialogTest, ControlDialogReceivesKnownPointsIntoTheTypedFile) {
    CReceiveDlg dlg(ControlDataSetup(), nullptr, {0, 0});
    ASSERT_TRUE(dlg.StartButton()->isEnabled()) << dlg.StatusLabel()->text().toStdString();
    dlg.FileNameEdit()->setText(QString::fromStdString(dir.Path("net.dat")));
    dlg.KindBox(0)->setChecked(true);
    // The field book needs a thread of its own, since this one has to keep the dialog's events
    // running.
    auto fieldBook = std::async(std::launch::async, [&] {
        EXPECT_EQ(book.ReadByte(), 0x01);
        std::vector<uint8_t> record(32, 0), end(32, 0);
        PutText(record, 0, "K1");
        PutDouble(record, 8, 100.0);
        PutDouble(record, 16, 200.0);
        PutDouble(record, 24, 50.0);
        // The value -9999999.0 in the last field marks the end of the records; the output file
        // checked below has no line for it.
        PutDouble(end, 24, -9999999.0);
        book.Write(record);
        EXPECT_EQ(book.ReadByte(), 0x0A);
        book.Write(end);
        // The sum of both records, low byte first: 583 for the K1 record and 741 for the end
        // record, whose only nonzero bytes are C1 63 12 CF E0, make 1324 = 0x052C.
        book.Write(std::vector<uint8_t>{0x2C, 0x05, 0x00, 0x00});
    });
    dlg.StartButton()->click();
    EXPECT_FALSE(dlg.StartButton()->isEnabled());
    EXPECT_FALSE(dlg.KindBox(0)->isEnabled());
    ASSERT_TRUE(RunUntil([&] { return !dlg.IsTransferring() && fake.HasMessage("数据通讯完成"); }));
    fieldBook.get();
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_FALSE(dlg.KindBox(0)->isChecked());
    EXPECT_EQ(dlg.DisplayEdit()->text().trimmed().left(1), "1");
    // The typed net.dat is stored as net.SDX, the extension being replaced by that of the kind.
    // The name is set right-aligned in 8 columns and each number in 11 with four decimals.
    EXPECT_EQ(ReadFileBytes(dir.Path("net.SDX")), "      K1,   100.0000,   200.0000,    50.0000\n");
    dlg.ReturnButton()->click();
    EXPECT_FALSE(dlg.Port().IsOpen());
}

TEST_F(DialogTest, EmptyFileNameIsReportedAndNothingIsSent) {
    CReceiveLevelDlg dlg;
    dlg.KindBox(1)->setChecked(true);
    dlg.StartButton()->click();
    EXPECT_TRUE(fake.HasMessage("数据目录为空，请输入文件名"));
    EXPECT_FALSE(dlg.IsTransferring());
    // Silence on the line shows that the name is checked before the kind byte goes out.
    EXPECT_EQ(book.ReadByte(100), -1);
}

TEST_F(DialogTest, PortThatCannotBeOpenedIsNamedAndStartIsDisabled) {
    ::setenv("VEMO_COM1", "/dev/no-such-tty", 1);
    CReceiveRoadDlg dlg;
    EXPECT_FALSE(dlg.StartButton()->isEnabled());
    EXPECT_TRUE(dlg.StatusLabel()->text().contains("/dev/no-such-tty"));
    CSendDataDlg send(23);
    EXPECT_FALSE(send.StartButton()->isEnabled());
}

TEST_F(DialogTest, KindBoxAsksForItsFileAndCancelUnticksIt) {
    CReceiveDetailDlg dlg;
    // Answers for the file dialog in the order they are used: a path for the first box, then an
    // empty one, which stands for Cancel, for the second.
    fake.dialogPaths = {dir.Path("pts.XYZ"), ""};
    dlg.KindBox(0)->click();
    EXPECT_EQ(fake.dialogTitles.back(), "请给出一个.XYZ文件名");
    EXPECT_EQ(fake.dialogFilters.back()[0].description, "XYZ文件");
    EXPECT_EQ(dlg.FileNameEdit(0)->text().toStdString(), dir.Path("pts.XYZ"));
    EXPECT_FALSE(dlg.FileNameEdit(0)->isEnabled());
    dlg.KindBox(1)->click();
    EXPECT_FALSE(dlg.KindBox(1)->isChecked());
    EXPECT_TRUE(dlg.FileNameEdit(1)->text().isEmpty());
    dlg.KindBox(0)->click();  // unticked: the name goes
    EXPECT_TRUE(dlg.FileNameEdit(0)->text().isEmpty());
}

TEST_F(DialogTest, ClosingDuringASilentTransferEndsItAtOnceWithoutCompletion) {
    // Held by pointer so that the test can destroy the dialog itself and then see whether anything
    // still arrives from it.
    auto dlg = std::make_unique<CReceiveStakeoutDlg>();
    fake.dialogPaths = {dir.Path("s.SDX")};
    dlg->KindBox(0)->click();
    dlg->StartButton()->click();
    EXPECT_EQ(book.ReadByte(), 0x0D);
    // Closing has to meet the transfer while it waits for an answer, so the test first lets the
    // window get as far as showing that state.
    ASSERT_TRUE(RunUntil([&] { return dlg->StatusLabel()->text().contains("等待手簿"); }, 3000));
    const auto before = FieldBook::Clock::now();
    dlg->reject();  // Esc or the close box
    EXPECT_LT(std::chrono::duration<double>(FieldBook::Clock::now() - before).count(), 0.5);
    EXPECT_FALSE(dlg->IsTransferring());
    EXPECT_FALSE(dlg->Port().IsOpen());
    dlg.reset();
    // A completion message still queued by the ended transfer would be delivered here, before the
    // check that there is none.
    QApplication::processEvents();
    EXPECT_FALSE(fake.HasMessage("数据通讯完成"));
    EXPECT_EQ(ReadFileBytes(dir.Path("s.SDX")), "");
}

TEST_F(DialogTest, SendDialogSendsTheBrowsedFile) {
    const std::string path = dir.Path("plan.txt");
    WriteFileBytes(path, "");
    CSendDataDlg dlg(29);
    EXPECT_EQ(dlg.Title(), "发送任意文本文件");
    fake.dialogPaths = {path};
    dlg.BrowseButton()->click();
    EXPECT_EQ(fake.dialogTitles.back(), "输入一个已存在的任意文本文件名");
    auto fieldBook = std::async(std::launch::async, [&] {
        EXPECT_EQ(book.ReadByte(), 29);
        book.Write(std::vector<uint8_t>{0x0A});
        // The name goes without its folder, as eight characters and the closing 0x0A. It is plain
        // ASCII, so the conversion leaves it as it is.
        EXPECT_EQ(book.Read(9),
                  (std::vector<uint8_t>{'p', 'l', 'a', 'n', '.', 't', 'x', 't', 0x0A}));
        book.Write(std::vector<uint8_t>{0});
        EXPECT_EQ(book.Read(5), (std::vector<uint8_t>{0x04, 0x04, 0, 0, 0}));
    });
    dlg.StartButton()->click();
    ASSERT_TRUE(RunUntil([&] { return !dlg.IsTransferring() && fake.HasMessage("数据发送完毕"); }));
    fieldBook.get();
}

TEST_F(DialogTest, SendWithoutAFileNamesTheKindsFile) {
    CSendDataDlg dlg(24);
    dlg.StartButton()->click();
    // Start is accepted without a file, and the test lets events run until the refusal has been
    // shown and the transfer is over. Its text names the file type that belongs to kind 24.
    ASSERT_TRUE(RunUntil([&] { return !dlg.IsTransferring() && !fake.messages.empty(); }));
    EXPECT_TRUE(fake.HasMessage("发送数据为空，请选择一个二三维测量数据文件"));
}

TEST_F(DialogTest, PortChoiceStartsOnComOneAndStoresTheConfirmedChoice) {
    {
        CSelectPortDlg dlg;
        EXPECT_TRUE(dlg.Com1Button()->isChecked());
        dlg.reject();
    }
    // The file holds one byte, 0 for COM1 and 1 for COM2. It is there with the default even though
    // the dialog was cancelled. The expected string is built by length because the literal "\0"
    // would convert to an empty one.
    EXPECT_EQ(ReadFileBytes(PortChoiceFile()), std::string(1, '\0'));
    {
        CSelectPortDlg dlg;
        dlg.Com2Button()->click();
        dlg.OnConfirm();
    }
    EXPECT_EQ(ReadFileBytes(PortChoiceFile()), std::string(1, '\1'));
    // 0xFF is neither of the two values; the dialog falls back to COM1, and confirming writes a
    // valid 0 over it.
    WriteFileBytes(PortChoiceFile(), "\xFF");
    CSelectPortDlg odd;
    EXPECT_TRUE(odd.Com1Button()->isChecked());
    odd.OnConfirm();
    EXPECT_EQ(ReadFileBytes(PortChoiceFile()), std::string(1, '\0'));
}

TEST_F(DialogTest, ComTwoOpensTheSecondDevice) {
    // Stores COM2 as the choice. COM1 then points to a device that does not exist, so a dialog
    // that ignored the choice would come up with Start disabled.
    WritePortChoice(1, nullptr);
    ::setenv("VEMO_COM2", book.SlavePath().c_str(), 1);
    ::setenv("VEMO_COM1", "/dev/no-such-tty", 1);
    CReceivePierDlg dlg;
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_EQ(dlg.Port().Device(), book.SlavePath());
}

}  // namespace

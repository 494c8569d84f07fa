// What a user whose desktop is not set to Chinese still sees in Chinese: the
// locale of dates and sizes, the file dialog's folder type, the status bar
// before a file is open, and the program's own icon on every window.
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include "ShellTestSupport.h"
#include "platform/qt/FileDialogLocale.h"
#include "platform/qt/Translations.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/MarqueeStatusBar.h"

namespace vemo::test {
namespace {

TEST(ChineseDesktop, TheProgramLocaleIsChineseUnlessTheUsersAlreadyIs) {
    struct Case {
        QLocale system;
        QLocale expected;
    };
    const QLocale zhCN(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    const QLocale zhTW(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    for (const Case& c : {Case{QLocale::c(), zhCN}, Case{QLocale(QLocale::English), zhCN},
                          Case{QLocale(QLocale::German, QLocale::Germany), zhCN}, Case{zhTW, zhTW},
                          Case{zhCN, zhCN}}) {
        EXPECT_EQ(ProgramLocale(c.system), c.expected) << c.system.name().toStdString();
    }
    // A date as the file dialog shows it: no English month name.
    EXPECT_TRUE(zhCN.toString(QDate(2026, 12, 16), "d MMM").contains(QString("12月")));
}

TEST(ChineseDesktop, TheFileDialogCallsAFolderAFolderInChinese) {
    QTranslator* translator = InstallMissingQtTranslations(TestApp());
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QString("文件夹"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The file model formats dates and sizes in the system locale (C here, "16
// Dec" and "264 bytes"); the dialog's proxy shows them in the program's, a
// folder with no size.
TEST(ChineseDesktop, TheFileDialogShowsDatesAndSizesInTheProgramsLocale) {
    TestApp();  // the model lists the folder through the application's event loop
    const QLocale before;
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const struct {
        const char* name;
        qint64 bytes;
        const char* size;
    } files[] = {{"net.IN2", 264, "264 字节"},
                 {"net.ou2", 434473, "424.29 kB"},  // 1024 bytes to the kB
                 {"big.ou2", 5000000, "4.77 MB"}};
    for (const auto& f : files) {
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(f.bytes));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)),
                                     QFileDevice::FileModificationTime));
    }
    QFileSystemModel model;
    CProgramLocaleProxy proxy;
    proxy.setSourceModel(&model);
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex folder = model.setRootPath(dir.path());
    ASSERT_TRUE(loaded.wait(5000));
    auto shown = [&](const char* name, int column) {
        const QModelIndex source = model.index(dir.filePath(name));
        return proxy.index(source.row(), column, proxy.mapFromSource(folder)).data().toString();
    };
    for (const auto& f : files) {
        EXPECT_EQ(shown(f.name, 1), QString(f.size)) << f.name;
        EXPECT_EQ(shown(f.name, 3), QString("2026/12/16 09:30")) << f.name;
    }
    EXPECT_EQ(shown("sub", 1), QString());
    QLocale::setDefault(before);
}

using ChineseDesktopShell = ShellTest;

TEST_F(ChineseDesktopShell, NoEnglishPlaceholderAndTheProgramsIconOnEveryWindow) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().StatusBar()->LinePane()->text(), "");
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(Frame().windowIcon().cacheKey(), icon.cacheKey());
    m_app->OnFileNew();
    QMdiSubWindow* child = Frame().MdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowIcon().cacheKey(), icon.cacheKey());
}

}  // namespace
}  // namespace vemo::test

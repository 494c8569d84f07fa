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
#include "platform/qt/FileDialogDates.h"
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

// The file model formats dates in the system locale (C here, "16 Dec"); the
// dialog's proxy shows them in the program's.
TEST(ChineseDesktop, TheFileDialogShowsDatesInTheProgramsLocale) {
    TestApp();  // the model lists the folder through the application's event loop
    const QLocale before;
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    QTemporaryDir dir;
    QFile file(dir.filePath("net.IN2"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)),
                                 QFileDevice::FileModificationTime));
    file.close();
    QFileSystemModel files;
    CLocalDateProxy proxy;
    proxy.setSourceModel(&files);
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex folder = files.setRootPath(dir.path());
    ASSERT_TRUE(loaded.wait(5000));
    const QModelIndex name = files.index(dir.filePath("net.IN2"));
    const QString shown = proxy.index(name.row(), 3, proxy.mapFromSource(folder)).data().toString();
    EXPECT_EQ(shown, QString("2026/12/16 09:30"));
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

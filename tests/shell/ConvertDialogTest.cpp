// The raw-file conversion commands from the menu: their dialogs, and the
// files they form opened in the editor.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "ShellTestSupport.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/ConvertParamDlg.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RawConvertDlg.h"

namespace fs = std::filesystem;

namespace vemo::test {
namespace {

using namespace cmd;

// Drives the raw-file conversions at two levels: whole commands sent through Frame().OnCommand,
// and dialogs built directly whose handlers the test calls one by one. Inputs are copied into the
// test's own home folder, and the results are looked for there by the paths of the documents open
// in the editor. m_fake stands between the program and the user: paths queued in dialogPaths
// answer its file and folder choices, and its messages show what was refused. Each test starts the
// program first, since the frame, the open documents and the dialogs rely on it.
class ConvertDialogTest : public ShellTest {
protected:
    std::string Example(const std::string& name) {
        const std::string to = m_home->Path(name);
        fs::copy_file(fs::path(VEMO_EXAMPLES) / name, to, fs::copy_options::overwrite_existing);
        return to;
    }
    // Keeps the order of Documents(), so comparing the whole vector checks order and count as well
    // as presence.
    std::vector<std::string> OpenedFiles() const {
        std::vector<std::string> paths;
        for (CFileEditDoc* doc : m_app->Documents()) paths.push_back(doc->PathName());
        return paths;
    }
};

TEST_F(ConvertDialogTest, ConversionCommandsAreEnabledAndShowWhatTheyFormed) {
    ASSERT_TRUE(Start());
    for (int id :
         {kReduceSlope, kConvertFieldBook, kConvertFieldBookLevel, kDnaConvert, kGtsConvert})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;

    m_fake->dialogPaths = {Example("slope.SV")};
    Frame().OnCommand(kReduceSlope);
    EXPECT_EQ(OpenedFiles(),
              (std::vector<std::string>{m_home->Path("slope.in2"), m_home->Path("slope.in1")}))
        << m_fake->MessageLog();

    // 格式转换: the dialog is filled and confirmed while it runs.
    const std::string raw = Example("fieldbook.PG0");
    // Queued before OnCommand because that call blocks in the dialog's own event loop. The zero
    // delay does not fire here but once that loop runs, when the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CConvertParamDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->RawFileEdit()->setText(QString::fromStdString(raw));
        dlg->accept();
    });
    Frame().OnCommand(kConvertFieldBook);
    // The slope results were never closed, so the new files are searched for instead of comparing
    // the whole list.
    const auto opened = OpenedFiles();
    EXPECT_NE(std::find(opened.begin(), opened.end(), m_home->Path("fieldbook.in2")), opened.end())
        << m_fake->MessageLog();
    EXPECT_NE(std::find(opened.begin(), opened.end(), m_home->Path("fieldbook.in1")), opened.end());
}

TEST_F(ConvertDialogTest, ParameterDialogChecksItsFields) {
    ASSERT_TRUE(Start());
    // The argument picks the variant: 1 is levelling, where both EDM fields are locked, and 0 is
    // the plane network used below.
    CConvertParamDlg level(1);
    EXPECT_EQ(level.windowTitle().toStdString(), "水准网原始观测值数据转换 VEMO-PLORIN");
    EXPECT_FALSE(level.EdmConstantEdit()->isEnabled());
    EXPECT_FALSE(level.EdmScaleEdit()->isEnabled());

    CConvertParamDlg plane(0);
    // Shown without exec(), so accept() returns here and visibility tells a refusal from a close.
    plane.show();
    plane.accept();
    EXPECT_TRUE(plane.isVisible());
    EXPECT_TRUE(m_fake->HasMessage("手簿原始观测文件不能为空！"));
    plane.RawFileEdit()->setText("/data/NET1.PG0");
    // The output name is filled in when its field gains focus, from the raw path without its
    // extension: /data/NET1.PG0 gives /data/NET1. Focus events need an active window and a turn of
    // the event loop, hence the activation and the second attempt.
    plane.OutputEdit()->setFocus();
    QApplication::processEvents();
    plane.activateWindow();
    plane.OutputEdit()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(plane.OutputEdit()->text().toStdString(), "/data/NET1");
    // An extension typed by the user is dropped on accept, so NET2.IN2 is stored as NET2.
    plane.OutputEdit()->setText("/data/NET2.IN2");
    plane.EdmConstantEdit()->setText("3.5");
    plane.accept();
    EXPECT_EQ(plane.result(), QDialog::Accepted);
    EXPECT_EQ(plane.Params().m_strOutputName, "/data/NET2");
    EXPECT_EQ(plane.Params().m_dEdmConstant, 3.5);

    CConvertProgressDlg progress;
    {
        // The window lives as long as the scope: its constructor shows it and leaving the inner
        // block hides it.
        ProgressScope scope(progress, "正在进行数据转换", 0, 10);
        scope.SetText("测站名: A   顺序:   1");
        EXPECT_TRUE(progress.isVisible());
        EXPECT_EQ(progress.Text().toStdString(), "测站名: A   顺序:   1");
        for (QPushButton* b : progress.findChildren<QPushButton*>()) EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(ConvertDialogTest, DnaAndGtsDialogsOpenOnTheDataFolderListingItsRawFiles) {
    ASSERT_TRUE(Start());
    Example("dna.mdt");
    Example("gts.dat");
    // Set before the dialogs are built, because they take their folder and first listing from it
    // on construction.
    strDataPath = m_home->Dir().string() + "/";
    auto show = [](const std::string&) {};
    CDnaConvertDlg dna(show);
    CGtsConvertDlg gts(show);
    for (CRawConvertDlg* dlg :
         {static_cast<CRawConvertDlg*>(&dna), static_cast<CRawConvertDlg*>(&gts)}) {
        EXPECT_EQ(dlg->FolderEdit()->text().toStdString(), strDataPath);
        // Both example files lie in this folder, so a count of 1 instead of 2 shows that each
        // dialog's filter is applied.
        EXPECT_EQ(dlg->AvailableList()->count(), 1);
    }
}

TEST_F(ConvertDialogTest, DnaAndGtsDialogsChooseFilesAndConvertThem) {
    ASSERT_TRUE(Start());
    Example("dna.mdt");
    Example("gts.dat");
    auto show = [this](const std::string& path) { m_app->OpenDocumentFile(path); };
    CDnaConvertDlg dna(show);
    EXPECT_EQ(dna.FilterEdit()->text().toStdString(), "*.mdt");
    // isHidden() works on a dialog that was never shown, where isVisible() would be false whatever
    // the bar's own state.
    EXPECT_TRUE(dna.ProgressBar()->isHidden());
    m_fake->dialogPaths = {m_home->Dir().string()};
    dna.OnBrowse();
    ASSERT_EQ(dna.AvailableList()->count(), 1);
    dna.OnSelectAll();
    // Selecting everything again must not add the same file twice.
    dna.OnSelectAll();
    EXPECT_EQ(dna.ChosenList()->count(), 1);
    dna.OutputEdit()->setText("loop");
    dna.WeightBySetupsBox()->setChecked(true);
    dna.OnConvert();
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{m_home->Path("loop.IN1")})
        << m_fake->MessageLog();

    CGtsConvertDlg gts(show);
    EXPECT_FALSE(gts.ProgressBar()->isHidden());
    // The example is named gts.dat, so the listing below also proves that the filter ignores case.
    gts.FilterEdit()->setText("*.DAT");
    // A folder typed into the path field is listed as it is typed; one that
    // does not exist lists nothing.
    QTest::keyClicks(gts.FolderEdit(), "x");
    EXPECT_EQ(gts.AvailableList()->count(), 0);
    gts.FolderEdit()->clear();
    QTest::keyClicks(gts.FolderEdit(), QString::fromStdString(m_home->Dir().string()));
    ASSERT_EQ(gts.AvailableList()->count(), 1);
    gts.AvailableList()->item(0)->setSelected(true);
    gts.OnSelect();
    gts.OutputEdit()->setText("NET.TXT");
    gts.OnConvert();
    // One document from the DNA conversion above plus two from this one.
    EXPECT_EQ(OpenedFiles().size(), 3u) << m_fake->MessageLog();
    gts.ChosenList()->item(0)->setSelected(true);
    gts.OnDelete();
    EXPECT_EQ(gts.ChosenList()->count(), 0);
}

}  // namespace
}  // namespace vemo::test

/*
 * Builds the raw-file conversion dialog and carries its controls' input to m_choice, which holds
 * the folder, the filter and both file lists. Handlers that depend on the typed fields first copy
 * them into m_choice, let it do the work, and then refill the list widgets from it. The widgets
 * are thus a view: row numbers selected in them are indexes into the lists of m_choice and hold
 * only while the two agree. OnConvert() calls the derived dialog's Convert(), which passes the
 * dialog itself to the conversion for progress, and then shows the resulting files.
 */
#include "vemowin/shell/RawConvertDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Platform.h"
#include "platform/qt/GuardedCommands.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/convert/ConvertCommands.h"

namespace vemo {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::vector<int> SelectedRows(QListWidget* list) {
    std::vector<int> rows;
    for (QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
    return rows;
}

// The cast is unchecked, so dialog must be a CRawConvertDlg. The button has no parent here; it
// gets one when its layout is installed in the dialog.
QPushButton* Button(const char* text, QDialog* dialog, void (CRawConvertDlg::*slot)()) {
    auto* button = new QPushButton(text);
    auto* owner = static_cast<CRawConvertDlg*>(dialog);
    ConnectCommand(button, owner, [owner, slot] { (owner->*slot)(); });
    return button;
}

}  // namespace

CRawConvertDlg::CRawConvertDlg(const char* title, const char* pattern, const char* browseTitle,
                               ShowFile show, QWidget* parent)
    : QDialog(parent), m_choice(pattern), m_browseTitle(browseTitle), m_show(std::move(show)) {
    setWindowTitle(title);
    m_folder = new QLineEdit;
    m_filter = new QLineEdit(pattern);
    m_output = new QLineEdit;
    m_available = new QListWidget;
    m_chosen = new QListWidget;
    for (QListWidget* list : {m_available, m_chosen})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_progress = new QProgressBar;
    // textEdited reports typing but not setText(), so FillLists() can write the folder field
    // without setting off OnChangeFolder().
    connect(m_filter, &QLineEdit::textEdited, this, &CRawConvertDlg::OnChangeFilter);
    connect(m_folder, &QLineEdit::textEdited, this, &CRawConvertDlg::OnChangeFolder);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(Button("浏览", this, &CRawConvertDlg::OnBrowse));
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(Button("全选─〉", this, &CRawConvertDlg::OnSelectAll));
    middle->addWidget(Button("选定─〉", this, &CRawConvertDlg::OnSelect));
    middle->addWidget(Button("删除已选", this, &CRawConvertDlg::OnDelete));
    middle->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("类型"), 0, 0);
    lists->addWidget(m_filter, 1, 0);
    lists->addWidget(m_available, 2, 0);
    lists->addLayout(middle, 2, 1);
    lists->addWidget(m_chosen, 2, 2);

    auto* form = new QFormLayout;
    form->addRow("转换后文件名", m_output);
    // Stays empty here; a derived constructor fills it through AddOption() once this constructor
    // has finished.
    m_options = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(Button("转换", this, &CRawConvertDlg::OnConvert));
    auto* quit = new QPushButton("退出");
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(quit);

    // Installing the layouts under this one makes the dialog the parent of the widgets created
    // above without one, so it deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(lists);
    layout->addLayout(form);
    layout->addLayout(m_options);
    layout->addLayout(buttons);
    resize(640, 420);
    // The raw files are usually beside the data the user works on.
    m_choice.m_strFolder = strDataPath;
    m_choice.FillFileList();
    FillLists();
}

void CRawConvertDlg::AddOption(QWidget* widget) {
    m_options->addWidget(widget);
}

void CRawConvertDlg::TakeFolderAndFilter() {
    m_choice.m_strFolder = m_folder->text().trimmed().toStdString();
    m_choice.m_strFilter = m_filter->text().trimmed().toStdString();
}

// Rebuilding the lists drops the user's selection in both. The filter field is left as typed.
void CRawConvertDlg::FillLists() {
    m_folder->setText(Q(m_choice.m_strFolder));
    FillAvailableList();
    m_chosen->clear();
    for (const std::string& path : m_choice.m_listChosen) m_chosen->addItem(Q(path));
}

void CRawConvertDlg::FillAvailableList() {
    m_available->clear();
    for (const std::string& name : m_choice.m_listAvailable) m_available->addItem(Q(name));
}

void CRawConvertDlg::OnChangeFolder() {
    TakeFolderAndFilter();
    // The list must not offer another folder's files under the typed one.
    if (!m_choice.FillFileList()) m_choice.m_listAvailable.clear();
    // Only the available list is refilled: FillLists() would write the trimmed folder back into
    // the field being typed in, so a space typed at its end would vanish before the next word.
    // Files already chosen stay chosen.
    FillAvailableList();
}

void CRawConvertDlg::OnBrowse() {
    TakeFolderAndFilter();
    if (m_choice.Browse(m_browseTitle)) FillLists();
}

void CRawConvertDlg::OnChangeFilter() {
    TakeFolderAndFilter();
    // When the listing fails, both list widgets keep what they showed before.
    if (m_choice.FillFileList()) FillLists();
}

void CRawConvertDlg::OnSelectAll() {
    m_choice.SelectAll();
    FillLists();
}

void CRawConvertDlg::OnSelect() {
    // Works on the folder and list m_choice already has, without reading the fields again, so the
    // rows match what is on display.
    m_choice.Select(SelectedRows(m_available));
    FillLists();
}

void CRawConvertDlg::OnDelete() {
    m_choice.Delete(SelectedRows(m_chosen));
    FillLists();
}

void CRawConvertDlg::OnConvert() {
    TakeFolderAndFilter();
    // Convert() returns the whole list before the first file is shown; an empty result shows
    // nothing.
    for (const std::string& path : Convert(m_output->text().trimmed().toStdString())) m_show(path);
}

void CRawConvertDlg::Open(const std::string&, int lower, int upper) {
    m_progress->setRange(lower, upper);
}

void CRawConvertDlg::Show(int pos) {
    m_progress->setValue(pos);
}

void CRawConvertDlg::Pump() {
    Platform().PumpEvents();
}

CDnaConvertDlg::CDnaConvertDlg(ShowFile show, QWidget* parent)
    : CRawConvertDlg("选择DNA原始文件", "*.mdt", "选择DNA原始文件路径", std::move(show), parent) {
    m_weightBySetups = new QCheckBox("使用测站数定权");
    AddOption(m_weightBySetups);
    // The digital level's dialog has its bar hidden.
    ProgressBar()->hide();
}

// The check box is read at each run, so changing it between two conversions affects the second.
std::vector<std::string> CDnaConvertDlg::Convert(const std::string& outputName) {
    return RunDnaConvert(*this, Choice(), outputName, m_weightBySetups->isChecked());
}

CGtsConvertDlg::CGtsConvertDlg(ShowFile show, QWidget* parent)
    : CRawConvertDlg("选择拓普康GTS原始文件", "*.dat", "选择GTS原始文件路径", std::move(show),
                     parent) {}

std::vector<std::string> CGtsConvertDlg::Convert(const std::string& outputName) {
    return RunGtsConvert(*this, Choice(), outputName);
}

}  // namespace vemo

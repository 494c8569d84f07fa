// The dialogs of the DNA and GTS conversions: pick a folder, choose raw files
// from it and convert them into observation files, which are handed to show
// (the editor) as they are formed.
// The file choice lives in CRawFileChoice, the conversions in the tools.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/tools/convert/RawFileChoice.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QVBoxLayout;

namespace vemo {

class CRawConvertDlg : public QDialog, public Progress {
    Q_OBJECT
public:
    CRawFileChoice& Choice() { return m_choice; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QLineEdit* FilterEdit() const { return m_filter; }
    QLineEdit* OutputEdit() const { return m_output; }
    QListWidget* AvailableList() const { return m_available; }
    QListWidget* ChosenList() const { return m_chosen; }
    QProgressBar* ProgressBar() const { return m_progress; }

    void OnBrowse();
    // A folder typed into the path field: its files are listed at once; a
    // folder that cannot be listed (yet) shows none.
    void OnChangeFolder();
    void OnChangeFilter();
    void OnSelectAll();
    void OnSelect();
    void OnDelete();
    void OnConvert();

    // The dialog's progress bar follows the conversion.
    void Open(const std::string& title, int lower, int upper) override;
    void SetText(const std::string&) override {}
    void Show(int pos) override;
    void Pump() override;
    bool TakeCancel() override { return false; }
    void Close() override {}

protected:
    using ShowFile = std::function<void(const std::string&)>;
    CRawConvertDlg(const char* title, const char* pattern, const char* browseTitle, ShowFile show,
                   QWidget* parent);
    // Adds what a dialog has beyond the shared controls, under the output name.
    void AddOption(QWidget* widget);
    // Runs the dialog's conversion; the files to show.
    virtual std::vector<std::string> Convert(const std::string& outputName) = 0;

private:
    void TakeFolderAndFilter();
    void FillLists();
    void FillAvailableList();

    CRawFileChoice m_choice;
    const char* m_browseTitle;
    ShowFile m_show;
    QLineEdit* m_folder;
    QLineEdit* m_filter;
    QLineEdit* m_output;
    QListWidget* m_available;
    QListWidget* m_chosen;
    QProgressBar* m_progress;
    QVBoxLayout* m_options;
};

// 选择DNA原始文件: one .IN1 from digital-level files.
class CDnaConvertDlg : public CRawConvertDlg {
    Q_OBJECT
public:
    CDnaConvertDlg(ShowFile show, QWidget* parent = nullptr);
    QCheckBox* WeightBySetupsBox() const { return m_weightBySetups; }

protected:
    std::vector<std::string> Convert(const std::string& outputName) override;

private:
    QCheckBox* m_weightBySetups;
};

// 选择拓普康GTS原始文件: an .in2 and an .in1 from total-station files.
class CGtsConvertDlg : public CRawConvertDlg {
    Q_OBJECT
public:
    CGtsConvertDlg(ShowFile show, QWidget* parent = nullptr);

protected:
    std::vector<std::string> Convert(const std::string& outputName) override;
};

}  // namespace vemo

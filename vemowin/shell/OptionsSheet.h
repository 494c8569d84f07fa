// 平差 > 设置与选项: a modal sheet of five pages. Each page shows the stored
// options when it is first shown; OK and Apply make every page that was shown
// check its fields and write its options to the profile and the running
// settings; Cancel writes nothing. The values and their formats are
// COptionValues'; the pages only show and collect them.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "vemowin/shell/OptionValues.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vemo {

class COptionPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool Shown() const { return m_bShown; }
    bool Modified() const { return m_bModified; }
    void SetModified(bool modified);
    // Shows the stored options the first time the page is shown.
    void InitOnce();
    // Takes the fields into the page's values; false (after telling the user
    // and putting the focus on the field) when one is not acceptable.
    virtual bool Validate() = 0;
    virtual void SaveOptions() = 0;

signals:
    void modifiedChanged();

protected:
    virtual void OnInitDialog() = 0;
    // Reports a field that is not acceptable and selects it.
    bool Refuse(QLineEdit* field, const std::string& message);
    // The value of a field by its profile key's rule (platform/OptionRules.h);
    // false after telling the user why it is refused.
    bool TakeOption(QLineEdit* field, const char* section, const char* key, double& value);
    bool TakeOption(QLineEdit* field, const char* section, const char* key, int& value);
    // The same, keeping the field's text as typed.
    bool TakeOptionText(QLineEdit* field, const char* section, const char* key, std::string& text);
    QLineEdit* AddEdit(int id);
    QCheckBox* AddCheck(int id, const char* text);
    // A radio group with ids first, first + 1, ...; returns the group.
    QButtonGroup* AddRadios(int first, const std::vector<const char*>& texts);
    static int CheckedIndex(QButtonGroup* group);
    static void CheckIndex(QButtonGroup* group, int index);

private:
    using Refusal = std::optional<std::string> (*)(const OptionRule&, std::string_view);
    // The value of a field that refusal accepts.
    bool TakeChecked(QLineEdit* field, const char* section, const char* key, Refusal refusal,
                     double& value);

    bool m_bShown = false;
    bool m_bModified = false;
};

class CAdjustOptionPage : public COptionPage {
    Q_OBJECT
public:
    explicit CAdjustOptionPage(QWidget* parent = nullptr);
    bool Validate() override;
    void SaveOptions() override;
    CAdjustOptionData m_data;

protected:
    void OnInitDialog() override;

private:
    QCheckBox *m_order, *m_correct, *m_intersect;
    QLineEdit *m_limit, *m_decimalXY, *m_decimalH;
    QButtonGroup *m_unitWeight, *m_distanceWeight;
};

class CCorrectConstentSetPage : public COptionPage {
    Q_OBJECT
public:
    explicit CCorrectConstentSetPage(QWidget* parent = nullptr);
    bool Validate() override;
    void SaveOptions() override;
    CCorrectConstantData m_data;

protected:
    void OnInitDialog() override;

private:
    QLineEdit *m_x, *m_y, *m_ruler;
};

class CCoordsSystemPage : public COptionPage {
    Q_OBJECT
public:
    explicit CCoordsSystemPage(QWidget* parent = nullptr);
    bool Validate() override;
    void SaveOptions() override;
    void OnBeijing54() { OnFixedSystem(0); }
    void OnNational80() { OnFixedSystem(1); }
    void OnWgs84() { OnFixedSystem(2); }
    void OnUserDefined();
    CCoordsSystemData m_data;

protected:
    void OnInitDialog() override;

private:
    void OnFixedSystem(int type);
    void Show();
    QButtonGroup* m_system;
    QLineEdit *m_axis, *m_flattening, *m_meridian, *m_height;
};

class CUnitOptionPage : public COptionPage {
    Q_OBJECT
public:
    explicit CUnitOptionPage(QWidget* parent = nullptr);
    bool Validate() override;
    void SaveOptions() override;
    CUnitOptionData m_data;

protected:
    void OnInitDialog() override;

private:
    QButtonGroup* m_unit;
};

class CVarianceAndBlunderOptionPage : public COptionPage {
    Q_OBJECT
public:
    explicit CVarianceAndBlunderOptionPage(QWidget* parent = nullptr);
    bool Validate() override;
    void SaveOptions() override;
    CVarianceAndBlunderData m_data;

protected:
    void OnInitDialog() override;

private:
    QComboBox* AddList(int id, const std::vector<const char*>& items);
    QComboBox *m_variance, *m_blunder, *m_v;
};

class COptionsSheet : public QDialog {
    Q_OBJECT
public:
    explicit COptionsSheet(QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    COptionPage* Page(int index) const { return m_pages[index]; }
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPushButton* ApplyButton() const;

    // OK: saves every shown page and closes; a field not acceptable keeps the
    // sheet open on its page.
    void OnOK();
    // Apply: saves as OK does and stays open.
    bool OnApply();

private:
    bool SaveShownPages();
    void UpdateApply();
    void OnTabChanged(int index);

    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::vector<COptionPage*> m_pages;
    int m_nCurrent = 0;
    bool m_bSwitching = false;
};

}  // namespace vemo

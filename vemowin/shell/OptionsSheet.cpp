/*
 * Shows the options as five tabbed pages and stores them on OK or Apply. A page fills its widgets
 * from its data struct when its tab is first opened; Validate moves the widgets' contents back
 * into the struct, and SaveOptions hands the struct to the profile and the running settings.
 * Validate must therefore come before SaveOptions, an order the sheet keeps. User edits mark a
 * page modified, and its signal makes the sheet work out afresh whether Apply is enabled. Pages
 * that were never opened are neither checked nor saved.
 */
#include "vemowin/shell/OptionsSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/FiniteNumber.h"
#include "platform/IniProfile.h"
#include "platform/OptionRules.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/qt/GuardedCommands.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/ShellCommands.h"

namespace vemo {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Object names are built from the control number, as "ctl1003" for 1003, so a widget can be found
// by it.
QString Name(int id) {
    return QString("ctl%1").arg(id);
}

// Rows of one form on the page, in a group box when it has a title.
QFormLayout* AddForm(QWidget* page, const char* title = nullptr) {
    // The first call gives the page its vertical layout; later calls find that layout and add
    // their form below the earlier ones. The order of the calls is thus the order on the page.
    auto* outer = qobject_cast<QVBoxLayout*>(page->layout());
    if (!outer) outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    if (title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), page);
        box->setLayout(form);
        outer->addWidget(box);
    } else {
        outer->addLayout(form);
    }
    return form;
}

}  // namespace

// --- the page base -------------------------------------------------------

void COptionPage::SetModified(bool modified) {
    // Signals only a real change, so typing many characters into a field makes the sheet refresh
    // its Apply button once.
    if (m_bModified == modified) return;
    m_bModified = modified;
    emit modifiedChanged();
}

// Fills the page on its first showing only. A second run would load the stored values again over
// what the user has typed since. The flag also tells the sheet which pages to check and save.
void COptionPage::InitOnce() {
    if (m_bShown) return;
    m_bShown = true;
    OnInitDialog();
}

// Returns false in every case, so a check can end with "return Refuse(...)". The focus and the
// selection let the user type the new value straight over the refused one.
bool COptionPage::Refuse(QLineEdit* field, const std::string& message) {
    ShowMessage(message, kAppTitle, MsgIcon::Warning);
    field->setFocus();
    field->selectAll();
    return false;
}

// Tests a field's text by the rule of its key. The refusal function gives a message, or nothing
// when the text may pass; after a message, value keeps what it had.
bool COptionPage::TakeChecked(QLineEdit* field, const char* section, const char* key,
                              Refusal refusal, double& value) {
    const OptionRule& rule = OptionRuleOf(section, key);
    const std::string text = field->text().toStdString();
    if (auto why = refusal(rule, text)) return Refuse(field, *why);
    // Dereferenced without a test: a refusal function passed in here must let through only texts
    // that AcceptOptionText can turn into a number.
    value = *AcceptOptionText(rule, text);
    return true;
}

bool COptionPage::TakeOption(QLineEdit* field, const char* section, const char* key,
                             double& value) {
    return TakeChecked(field, section, key, OptionRefusal, value);
}

// The cast cuts off a fraction instead of rounding it, so 2.9 would become 2; whole numbers are
// left to the key's rule. The target is written only after the check has passed.
bool COptionPage::TakeOption(QLineEdit* field, const char* section, const char* key, int& value) {
    double number = 0;
    if (!TakeOption(field, section, key, number)) return false;
    value = static_cast<int>(number);
    return true;
}

// The number serves only as the check. What is kept is the text as typed, so "0.10" is not turned
// into "0.1" on its way to the profile.
bool COptionPage::TakeOptionText(QLineEdit* field, const char* section, const char* key,
                                 std::string& text) {
    double number = 0;
    if (!TakeOption(field, section, key, number)) return false;
    text = field->text().toStdString();
    return true;
}

QLineEdit* COptionPage::AddEdit(int id) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Name(id));
    // textEdited fires for the user's typing but not for setText, so filling the page in
    // OnInitDialog does not mark it modified.
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    return edit;
}

// Unlike AddEdit, this connects nothing; the page decides which boxes mark it modified.
QCheckBox* COptionPage::AddCheck(int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), this);
    check->setObjectName(Name(id));
    return check;
}

// The control number runs on from first while the group's ids start at 0: for first = 1005 the
// second button is named "ctl1006" and has id 1. The id is what the data struct holds, so the
// order of the texts fixes the stored values.
QButtonGroup* COptionPage::AddRadios(int first, const std::vector<const char*>& texts) {
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[i]), this);
        radio->setObjectName(Name(first + static_cast<int>(i)));
        group->addButton(radio, static_cast<int>(i));
    }
    return group;
}

int COptionPage::CheckedIndex(QButtonGroup* group) {
    return group->checkedId();  // -1 when no button is on
}

void COptionPage::CheckIndex(QButtonGroup* group, int index) {
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An index of no button leaves the whole group off.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be switched off, so exclusiveness is
    // lifted for the loop and then restored.
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

// --- 平差 -----------------------------------------------------------------

CAdjustOptionPage::CAdjustOptionPage(QWidget* parent) : COptionPage(parent) {
    // The widgets are made in one order and put into forms in another; their numbers come from the
    // arguments, so rows can be moved without renaming a control.
    QFormLayout* form = AddForm(this);
    m_order = AddCheck(1003, "观测值文件排序");
    m_correct = AddCheck(1004, "观测值概算");
    m_intersect = AddCheck(1010, "近似坐标用边长交会");
    form->addRow(m_order);
    form->addRow(m_correct);
    form->addRow(m_intersect);
    m_limit = AddEdit(1007);
    form->addRow("迭代限值", m_limit);
    form->addRow("", new QLabel("厘米", this));
    m_unitWeight = AddRadios(1005, {"先验单位权", "后验单位权"});
    QFormLayout* weights = AddForm(this, "单位权选择");
    for (QAbstractButton* b : m_unitWeight->buttons()) weights->addRow(b);
    m_distanceWeight = AddRadios(1008, {"A+B*S", "SQRT(A*A+B*B*S*S)"});
    QFormLayout* distance = AddForm(this, "边长定权公式");
    for (QAbstractButton* b : m_distanceWeight->buttons()) distance->addRow(b);
    QFormLayout* decimals = AddForm(this);
    // The decimal counts take effect on OK without marking the page changed.
    m_decimalXY = new QLineEdit(this);
    m_decimalXY->setObjectName(Name(1058));
    m_decimalH = new QLineEdit(this);
    m_decimalH->setObjectName(Name(1059));
    decimals->addRow("平面坐标小数点位数", m_decimalXY);
    decimals->addRow("高程小数点位数", m_decimalH);
    // clicked and buttonClicked come from the user, not from setChecked, so OnInitDialog can set
    // the buttons without marking the page modified.
    for (QCheckBox* b : {m_order, m_correct})
        connect(b, &QAbstractButton::clicked, this, [this] { SetModified(true); });
    for (QButtonGroup* g : {m_unitWeight, m_distanceWeight})
        connect(g, &QButtonGroup::buttonClicked, this, [this] { SetModified(true); });
}

// Both radio groups may come up with no button on, as CheckIndex clears a group for an index that
// it does not have.
void CAdjustOptionPage::OnInitDialog() {
    m_data.Load(AppProfile());
    m_order->setChecked(m_data.m_bOrderFile != 0);
    m_correct->setChecked(m_data.m_bCorrectObservation != 0);
    m_intersect->setChecked(m_data.m_bUseDistanceIntersect != 0);
    m_limit->setText(Q(m_data.m_strIterationLimit));
    CheckIndex(m_unitWeight, m_data.m_nUnitWeightType);
    CheckIndex(m_distanceWeight, m_data.m_nDistanceWeightType);
    m_decimalXY->setText(QString::number(m_data.m_nDecimalXY));
    m_decimalH->setText(QString::number(m_data.m_nDecimalH));
}

bool CAdjustOptionPage::Validate() {
    using namespace profile;
    // The chain stops at the first refused field, so the user gets one message at a time. Fields
    // before it are already in m_data, but nothing is stored until SaveOptions runs.
    if (!TakeOption(m_decimalXY, kAdjustOption, "The number of decimal for XY",
                    m_data.m_nDecimalXY) ||
        !TakeOption(m_decimalH, kAdjustOption, "The number of decimal for H", m_data.m_nDecimalH) ||
        !TakeOptionText(m_limit, kAdjustOption, "Iteration Limit", m_data.m_strIterationLimit))
        return false;
    m_data.m_bOrderFile = m_order->isChecked() ? 1 : 0;
    m_data.m_bCorrectObservation = m_correct->isChecked() ? 1 : 0;
    m_data.m_bUseDistanceIntersect = m_intersect->isChecked() ? 1 : 0;
    m_data.m_nUnitWeightType = CheckedIndex(m_unitWeight);
    m_data.m_nDistanceWeightType = CheckedIndex(m_distanceWeight);
    return true;
}

void CAdjustOptionPage::SaveOptions() {
    m_data.Save(AppProfile(), AppSettings());
}

// --- 坐标常数和改正数 -------------------------------------------------------

CCorrectConstentSetPage::CCorrectConstentSetPage(QWidget* parent) : COptionPage(parent) {
    QFormLayout* constants = AddForm(this, "坐标加常数");
    m_x = AddEdit(1011);
    m_y = AddEdit(1012);
    constants->addRow("X坐标(公里)", m_x);
    constants->addRow("Y坐标(公里)", m_y);
    m_ruler = AddEdit(1013);
    AddForm(this)->addRow("水准尺每米真长改正数(毫米)", m_ruler);
}

void CCorrectConstentSetPage::OnInitDialog() {
    m_data.Load(AppProfile());
    m_x->setText(Q(FormatDialogDouble(m_data.m_dXConstant)));
    m_y->setText(Q(FormatDialogDouble(m_data.m_dYConstant)));
    m_ruler->setText(Q(FormatDialogDouble(m_data.m_dLevelRulerCorrect)));
}

bool CCorrectConstentSetPage::Validate() {
    using profile::kConstantSection;
    // && ends the check at the first refused field, and that field keeps the focus.
    return TakeOption(m_x, kConstantSection, "X Constent", m_data.m_dXConstant) &&
           TakeOption(m_y, kConstantSection, "Y Constent", m_data.m_dYConstant) &&
           TakeOption(m_ruler, kConstantSection, "Level Ruler Correct",
                      m_data.m_dLevelRulerCorrect);
}

void CCorrectConstentSetPage::SaveOptions() {
    m_data.Save(AppProfile(), AppSettings());
}

// --- 坐标系统 ---------------------------------------------------------------

CCoordsSystemPage::CCoordsSystemPage(QWidget* parent) : COptionPage(parent) {
    // The button order is the coordinate system type itself: 0 to 2 are the fixed systems and 3 is
    // the user-defined one, which the handler below and SelectSystem rely on.
    m_system = AddRadios(1015, {"北京54坐标", "国家80坐标", "WGS-84坐标", "自定义坐标"});
    QFormLayout* systems = AddForm(this, "坐标系统");
    for (QAbstractButton* b : m_system->buttons()) systems->addRow(b);
    QFormLayout* ellipsoid = AddForm(this, "自定义椭球参数");
    m_axis = AddEdit(1019);
    m_flattening = AddEdit(1020);
    ellipsoid->addRow("椭球长半轴(m)", m_axis);
    ellipsoid->addRow("椭球扁率分母", m_flattening);
    QFormLayout* projection = AddForm(this);
    m_meridian = AddEdit(1021);
    m_height = AddEdit(1022);
    projection->addRow("中央子午线(DMS)", m_meridian);
    projection->addRow("投影面高程(m)", m_height);
    // idClicked answers the user's click only, so the CheckIndex call in Show does not lead back
    // into these handlers.
    connect(m_system, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 3)
            OnUserDefined();
        else
            OnFixedSystem(id);
    });
}

// Rewrites every field from m_data, so anything typed must have been read into m_data first or it
// is lost.
void CCoordsSystemPage::Show() {
    CheckIndex(m_system, m_data.m_nCoordSystemType);
    m_axis->setText(Q(FormatDialogDouble(m_data.m_dLongHalfAxis)));
    m_flattening->setText(Q(FormatDialogDouble(m_data.m_dHalfAxisScale)));
    m_meridian->setText(Q(FormatDialogDouble(m_data.m_dCenterLongitude)));
    m_height->setText(Q(FormatDialogDouble(m_data.m_dProjectHeight)));
}

void CCoordsSystemPage::OnInitDialog() {
    m_data.Load(AppProfile());
    // The ellipsoid fields can be edited only for the user-defined system; for a fixed one they
    // just show its values.
    const bool userDefined = m_data.m_nCoordSystemType == 3;
    m_axis->setEnabled(userDefined);
    m_flattening->setEnabled(userDefined);
    Show();
}

void CCoordsSystemPage::OnFixedSystem(int type) {
    SetModified(true);
    m_axis->setEnabled(false);
    m_flattening->setEnabled(false);
    // The meridian and height keep what is typed in them.
    ParseFiniteNumber(m_meridian->text().toStdString(), m_data.m_dCenterLongitude);
    ParseFiniteNumber(m_height->text().toStdString(), m_data.m_dProjectHeight);
    // Must follow the two reads above and precede Show. Choosing button 1, for example, sets
    // 6378140 and 298.257, and Show then puts them in the locked fields beside the meridian and
    // height just read.
    m_data.SelectSystem(type);
    Show();
}

// The ellipsoid fields are unlocked but not cleared, so the values of the system chosen before
// serve as a starting point.
void CCoordsSystemPage::OnUserDefined() {
    SetModified(true);
    m_axis->setEnabled(true);
    m_flattening->setEnabled(true);
    m_axis->setFocus();
    m_data.m_nCoordSystemType = 3;
}

bool CCoordsSystemPage::Validate() {
    using profile::kCoordSystem;
    // The axis and the flattening are checked for the fixed systems too, although their fields are
    // then disabled, since Save writes them whatever the type is.
    if (!TakeOption(m_axis, kCoordSystem, "Long Half-Axie", m_data.m_dLongHalfAxis) ||
        !TakeOption(m_flattening, kCoordSystem, "Short Half-Axie Scale", m_data.m_dHalfAxisScale) ||
        !TakeOption(m_meridian, kCoordSystem, "Center Longitude", m_data.m_dCenterLongitude) ||
        !TakeOption(m_height, kCoordSystem, "Project Height", m_data.m_dProjectHeight))
        return false;
    m_data.m_nCoordSystemType = CheckedIndex(m_system);
    return true;
}

void CCoordsSystemPage::SaveOptions() {
    m_data.Save(AppProfile(), AppSettings());
}

// --- 角度与距离单位 ---------------------------------------------------------

CUnitOptionPage::CUnitOptionPage(QWidget* parent) : COptionPage(parent) {
    m_unit = AddRadios(1041, {"60进制(360)", "100进制(400)"});
    QFormLayout* units = AddForm(this, "角度单位");
    for (QAbstractButton* b : m_unit->buttons()) units->addRow(b);
    connect(m_unit, &QButtonGroup::buttonClicked, this, [this] { SetModified(true); });
}

void CUnitOptionPage::OnInitDialog() {
    m_data.Load(AppProfile());
    CheckIndex(m_unit, m_data.m_nAngleUnit);
}

// There is nothing to type on this page, so it cannot refuse. Loading gives index 0 or 1, so one
// of the two buttons is on from the start.
bool CUnitOptionPage::Validate() {
    m_data.m_nAngleUnit = CheckedIndex(m_unit);
    return true;
}

void CUnitOptionPage::SaveOptions() {
    m_data.Save(AppProfile(), AppSettings());
}

// --- 粗差探测 ---------------------------------------------------------------

CVarianceAndBlunderOptionPage::CVarianceAndBlunderOptionPage(QWidget* parent)
    : COptionPage(parent) {
    QFormLayout* form = AddForm(this);
    m_variance = AddList(1047, {"1.1", "1.2", "1.3", "1.4"});
    m_blunder = AddList(1048, {"4", "5", "6", "7"});
    m_v = AddList(1049, {"1.2", "1.5", "1.8", "2.0"});
    form->addRow("方差比值", m_variance);
    form->addRow("粗差倍值", m_blunder);
    form->addRow("改正数倍值", m_v);
}

QComboBox* CVarianceAndBlunderOptionPage::AddList(int id, const std::vector<const char*>& items) {
    auto* list = new QComboBox(this);
    list->setObjectName(Name(id));
    list->setEditable(true);
    // Text typed by the user stays in the edit field and is not added to the drop-down items when
    // Enter is pressed.
    list->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : items) list->addItem(item);
    // Two signals are needed: textEdited reports typing, while activated reports a choice from the
    // list. Neither comes from setEditText, so filling the page leaves it unmodified.
    connect(list->lineEdit(), &QLineEdit::textEdited, this, [this] { SetModified(true); });
    connect(list, &QComboBox::activated, this, [this] { SetModified(true); });
    return list;
}

void CVarianceAndBlunderOptionPage::OnInitDialog() {
    // This page starts from the running settings instead of the profile. The texts have two
    // decimals, so 1.1 appears as "1.10" and need not equal a list item; setEditText accepts that,
    // as the list is editable.
    m_data.Load(AppSettings());
    m_variance->setEditText(Q(m_data.m_strVarianceScale));
    m_blunder->setEditText(Q(m_data.m_strBlunderScale));
    m_v->setEditText(Q(m_data.m_strVScale));
}

bool CVarianceAndBlunderOptionPage::Validate() {
    using profile::kVarianceSection;
    return TakeOptionText(m_variance->lineEdit(), kVarianceSection, "Variance Scale",
                          m_data.m_strVarianceScale) &&
           TakeOptionText(m_blunder->lineEdit(), kVarianceSection, "Blunder Scale",
                          m_data.m_strBlunderScale) &&
           TakeOptionText(m_v->lineEdit(), kVarianceSection, "V Scale", m_data.m_strVScale);
}

void CVarianceAndBlunderOptionPage::SaveOptions() {
    m_data.Save(AppProfile(), AppSettings());
}

// --- the sheet --------------------------------------------------------------

COptionsSheet::COptionsSheet(QWidget* parent) : QDialog(parent) {
    setWindowTitle("设置与选项 VEMO-PLORIN");
    m_tabs = new QTabWidget(this);
    m_tabs->setUsesScrollButtons(false);  // every page title in view
    // One index serves m_pages, the titles and the tabs, so a page moved or added here needs its
    // title at the same place. addTab makes the tab widget the owner of the pages.
    m_pages = {new CAdjustOptionPage, new CCorrectConstentSetPage, new CCoordsSystemPage,
               new CUnitOptionPage, new CVarianceAndBlunderOptionPage};
    const char* titles[] = {"平差", "坐标常数和改正数", "坐标系统", "角度与距离单位", "粗差探测"};
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_tabs->addTab(m_pages[i], QString::fromUtf8(titles[i]));
        connect(m_pages[i], &COptionPage::modifiedChanged, this, &COptionsSheet::UpdateApply);
    }
    m_buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    ConnectCommand(OkButton(), this, [this] { OnOK(); });
    ConnectCommand(ApplyButton(), this, [this] { OnApply(); });
    // Cancel drops what is in the widgets but does not take back values that an earlier Apply has
    // stored.
    connect(CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab. The first page therefore gets no call of OnTabChanged and is filled by hand on the next
    // line.
    connect(m_tabs, &QTabWidget::currentChanged, this, &COptionsSheet::OnTabChanged);
    m_pages[0]->InitOnce();
    UpdateApply();
}

QPushButton* COptionsSheet::OkButton() const {
    return m_buttons->button(QDialogButtonBox::Ok);
}
QPushButton* COptionsSheet::CancelButton() const {
    return m_buttons->button(QDialogButtonBox::Cancel);
}
QPushButton* COptionsSheet::ApplyButton() const {
    return m_buttons->button(QDialogButtonBox::Apply);
}

// Runs whenever a page's mark changes; one modified page is enough to enable Apply.
void COptionsSheet::UpdateApply() {
    bool any = false;
    for (COptionPage* page : m_pages) any |= page->Modified();
    ApplyButton()->setEnabled(any);
}

// The signal arrives when the tab widget has already switched, so m_nCurrent still names the page
// being left. If page 0 refuses on the way to tab 2, the tabs are set back to 0; that raises the
// signal again, and m_bSwitching makes the nested call return at once.
void COptionsSheet::OnTabChanged(int index) {
    if (m_bSwitching) return;
    // A page is left only with acceptable fields.
    if (!m_pages[m_nCurrent]->Validate()) {
        m_bSwitching = true;
        m_tabs->setCurrentIndex(m_nCurrent);
        m_bSwitching = false;
        return;
    }
    // Moved on only after the old page has passed, then the new page is filled if this is its
    // first showing.
    m_nCurrent = index;
    m_pages[index]->InitOnce();
}

// Works in two passes: all opened pages are checked before any is saved, so a refusal leaves the
// profile and the settings as they were. Unopened pages are skipped, as their widgets were never
// filled and would overwrite stored values with blanks.
bool COptionsSheet::SaveShownPages() {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i]->Shown() || m_pages[i]->Validate()) continue;
        // Brings the refusing page to the front. OnTabChanged is held off by the flag, so
        // m_nCurrent has to be set here to keep it in step with the tab.
        m_bSwitching = true;
        m_tabs->setCurrentIndex(static_cast<int>(i));
        m_bSwitching = false;
        m_nCurrent = static_cast<int>(i);
        return false;
    }
    for (COptionPage* page : m_pages)
        if (page->Shown()) page->SaveOptions();
    return true;
}

// A refused field keeps the sheet open, so the user can correct it.
void COptionsSheet::OnOK() {
    if (SaveShownPages()) accept();
}

bool COptionsSheet::OnApply() {
    // After a refusal the modified marks stay, as nothing has been stored.
    if (!SaveShownPages()) return false;
    for (int i = 0; i < 3; ++i) m_pages[i]->SetModified(false);
    return true;
}

// exec returns when the sheet is closed, so the sheet can live on the stack. Its result is not
// needed: OK and Apply have stored the values by then.
void RunOptionsCommand(CommandContext& context) {
    COptionsSheet sheet(&context.frame);
    sheet.exec();
}

}  // namespace vemo

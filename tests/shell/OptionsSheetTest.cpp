// The options sheet, driven through its widgets: what each page shows, what
// OK, Apply and Cancel write to the profile and the running settings, when
// Apply is enabled, and the fields it refuses.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "vemowin/shell/MainFrame.h"

#include "ShellTestSupport.h"
#include "platform/IniProfile.h"
#include "platform/Settings.h"
#include "vemowin/shell/OptionsSheet.h"

namespace vemo::test {
namespace {

// Drives the options sheet through its widgets and compares three places: what the controls show,
// the keys stored in the profile, and the running settings from AppSettings(). Each test starts
// with an open sheet from SetUp. Tests that first change stored values build a second one, because
// a page reads its values when it is first shown and the first page is shown at once. Controls are
// found by the object name "ctl" plus their number. The messages the sheet raises are read back
// from m_fake, so refusals can be checked by their text and their count.
class OptionsSheetTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        sheet = std::make_unique<COptionsSheet>();
        sheet->show();
    }
    void TearDown() override {
        // The sheet goes before the base fixture is torn down, the reverse of SetUp, so it never
        // outlives what the base set up.
        sheet.reset();
        ShellTest::TearDown();
    }
    template <class W>
    W* Control(int id) {
        // The lookup matches the type as well as the name, so a right number with the wrong widget
        // class also gives null. The number is then printed with the failure.
        W* w = sheet->findChild<W*>(QString("ctl%1").arg(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void ShowPage(int index) { sheet->Tabs()->setCurrentIndex(index); }
    void Type(int id, const QString& text) {
        QLineEdit* e = Control<QLineEdit>(id);
        // Selecting everything makes the typed keys replace the old text instead of being added to
        // it. An empty text sends no keys and so leaves the field as it was.
        e->selectAll();
        QTest::keyClicks(e, text);  // as typed: marks the page changed where it should
    }
    // On a check box this toggles, so the outcome depends on the state before the click. A
    // disabled button ignores it.
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    // The text field of a control: an edit, or the edit of a drop-down list.
    QLineEdit* Field(int id) {
        const QString name = QString("ctl%1").arg(id);
        // The list is tried first because the number names the drop-down list itself, not the edit
        // inside it.
        if (auto* list = sheet->findChild<QComboBox*>(name)) return list->lineEdit();
        return Control<QLineEdit>(id);
    }
    std::string Stored(const char* section, const char* key) {
        return CIniProfile(m_home->IniPath()).GetProfileString(section, key, "<none>");
    }
    std::unique_ptr<COptionsSheet> sheet;
};

TEST_F(OptionsSheetTest, PagesShowTheStoredOptionsAndTheDefaults) {
    AppProfile().WriteProfileString(profile::kAdjustOption, "Iteration Limit", "2.5");
    AppProfile().WriteProfileInt(profile::kUnitsSection, "Angle Unit Type", 2);
    AppSettings().m_dVarianceScale = 1.2;
    // The sheet from SetUp loaded its first page before the values above were stored, so a new one
    // is needed to show them. It is built before the assignment deletes the old one.
    sheet = std::make_unique<COptionsSheet>();
    sheet->show();
    EXPECT_EQ(sheet->windowTitle(), "设置与选项 VEMO-PLORIN");
    EXPECT_EQ(sheet->Tabs()->tabText(0), "平差");
    EXPECT_EQ(Control<QLineEdit>(1007)->text(), "2.5");
    // Nothing was stored for this control or the next three, so they show defaults.
    EXPECT_TRUE(Control<QCheckBox>(1010)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(1005)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(1009)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(1058)->text(), "4");
    EXPECT_FALSE(sheet->Page(2)->Shown());  // a page loads when it is first shown
    ShowPage(2);
    EXPECT_TRUE(Control<QRadioButton>(1015)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(1019)->text(), "6378245");
    EXPECT_EQ(Control<QLineEdit>(1020)->text(), "298.3");
    // The axis cannot be edited while a predefined system is chosen; clicking 1018 enables it.
    EXPECT_FALSE(Control<QLineEdit>(1019)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(1021)->text(), "111");
    ShowPage(3);
    // The stored angle unit 2 selects this button.
    EXPECT_TRUE(Control<QRadioButton>(1042)->isChecked());
    ShowPage(4);
    EXPECT_EQ(Control<QComboBox>(1047)->currentText(), "1.20");  // from the settings
    EXPECT_EQ(Control<QComboBox>(1048)->currentText(), "4.00");
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());  // loading changes nothing
    EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
}

// Stored values their quantities cannot have show as the defaults; the user
// is told once which keys were ignored, though every page reads the profile.
TEST_F(OptionsSheetTest, UnusableStoredValuesShowAsDefaultsAndAreToldOnce) {
    AppProfile().WriteProfileString(profile::kAdjustOption, "Iteration Limit", "abc");
    AppProfile().WriteProfileString(profile::kAdjustOption, "The number of decimal for XY", "9");
    AppProfile().WriteProfileString(profile::kCoordSystem, "Center Longitude", "999");
    AppProfile().WriteProfileString(profile::kCoordSystem, "Short Half-Axie Scale", "x");
    AppProfile().WriteProfileInt(profile::kUnitsSection, "Angle Unit Type", 3);
    // Drops whatever was reported so far, so that the count below covers this sheet alone.
    m_fake->messages.clear();
    sheet = std::make_unique<COptionsSheet>();
    sheet->show();
    // Each page is shown once because its fields load on first showing. Page 0 was loaded by
    // show() and is returned to for the checks.
    for (int page = 1; page <= 4; ++page) ShowPage(page);
    ShowPage(0);
    EXPECT_EQ(Control<QLineEdit>(1007)->text(), "10.0");
    EXPECT_EQ(Control<QLineEdit>(1058)->text(), "4");
    EXPECT_EQ(Control<QLineEdit>(1020)->text(), "298.3");
    EXPECT_EQ(Control<QLineEdit>(1021)->text(), "111");
    // Angle unit 3 matches no choice, so the default button is checked instead.
    EXPECT_TRUE(Control<QRadioButton>(1041)->isChecked());
    // One message has to name all five keys, though they belong to different pages and sections.
    ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
    for (const char* key : {"Iteration Limit=abc", "The number of decimal for XY=9",
                            "Center Longitude=999", "Short Half-Axie Scale=x", "Angle Unit Type=3"})
        EXPECT_NE(m_fake->messages[0].text.find(key), std::string::npos) << key;
    // A second sheet over the same bad values must stay silent: the count remains 1 from the
    // first.
    sheet = std::make_unique<COptionsSheet>();
    sheet->show();
    ShowPage(2);
    EXPECT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
}

TEST_F(OptionsSheetTest, National80AndOkStoresItsEllipsoidAndTheSettingsFollow) {
    ShowPage(2);
    Click(1016);
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(1019)->text(), "6378140");
    sheet->OkButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Stored(profile::kCoordSystem, "Coordinates System Type"), "1");
    // Numbers are written with a fixed count of decimals for each key: three for the axis, ten for
    // the flattening, six for the meridian.
    EXPECT_EQ(Stored(profile::kCoordSystem, "Long Half-Axie"), "6378140.000");
    EXPECT_EQ(Stored(profile::kCoordSystem, "Short Half-Axie Scale"), "298.2570000000");
    EXPECT_EQ(Stored(profile::kCoordSystem, "Center Longitude"), "111.000000");
    EXPECT_EQ(Stored(profile::kCoordSystem, "Project Height"), "0.000");
    EXPECT_EQ(AppSettings().m_nCoordSystemType, 1);
    // The profile keeps the reciprocal flattening, while the settings hold the short axis worked
    // out from it: 6378140 less 6378140 / 298.257 is about 6356755.288.
    EXPECT_DOUBLE_EQ(AppSettings().m_dShortHalfAxis, (1 - 1 / 298.257) * 6378140.0);
    // Page 平差 was shown too: its keys are written; pages never shown are not.
    EXPECT_EQ(Stored(profile::kAdjustOption, "Iteration Limit"), "10.0");
    EXPECT_EQ(Stored(profile::kUnitsSection, "Angle Unit Type"), "<none>");
    EXPECT_EQ(Stored(profile::kVarianceSection, "V Scale"), "<none>");
}

// The central meridian is packed D.MMSS: minutes and seconds up to 59 are
// taken, and the running settings read it as degrees and minutes.
TEST_F(OptionsSheetTest, AMeridianWithMinutesAndSecondsBelowSixtyIsStored) {
    for (const char* typed : {"111.5959", "-75.3"}) {
        SCOPED_TRACE(typed);
        // OK closed the sheet of the previous round, so each value gets a new one.
        sheet = std::make_unique<COptionsSheet>();
        sheet->show();
        ShowPage(2);
        // 111.5959 is 111 degrees 59 minutes 59 seconds, and -75.3 is 75 degrees 30 minutes with a
        // minus sign.
        Type(1021, typed);
        sheet->OkButton()->click();
        EXPECT_FALSE(sheet->isVisible());
        // The settings keep the packed value as typed, not decimal degrees.
        EXPECT_DOUBLE_EQ(AppSettings().m_dCenterLongitude, std::stod(typed));
        // Compared as numbers, since the stored text is padded to six decimals and would differ
        // from the typed one.
        EXPECT_DOUBLE_EQ(std::stod(Stored(profile::kCoordSystem, "Center Longitude")),
                         std::stod(typed));
    }
    EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
}

TEST_F(OptionsSheetTest, TheAdjustmentPageWritesItsTextsAndFlags) {
    Type(1007, " 2.5");
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    Click(1003);
    Click(1006);
    Type(1058, "6");
    sheet->OkButton()->click();
    EXPECT_EQ(Stored(profile::kAdjustOption, "Iteration Limit"), " 2.5");  // as typed
    // The leading space stays in the profile but does not disturb the number read from it. 2.5 is
    // exact in a float, so plain equality holds.
    EXPECT_EQ(AppSettings().m_fIterationLimit, 2.5f);
    EXPECT_EQ(Stored(profile::kAdjustOption, "Order File"), "1");
    EXPECT_EQ(Stored(profile::kAdjustOption, "Unit Weight Type"), "1");
    EXPECT_EQ(Stored(profile::kAdjustOption, "The number of decimal for XY"), "6");
    EXPECT_EQ(AppSettings().m_bOrderFile, 1);
    EXPECT_EQ(AppSettings().m_nUnitWeightType, 1);
    EXPECT_EQ(AppSettings().m_nDecimalXY, 6);
}

TEST_F(OptionsSheetTest, OnlyTheListedChangesEnableApplyButOkSavesEveryChange) {
    Click(1010);
    Type(1059, "2");
    // Both changes are real but do not light the button. They are saved later with the Apply that
    // the next page's edit enables.
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
    ShowPage(1);
    Type(1013, "0.5");
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    sheet->ApplyButton()->click();
    // Applying leaves the sheet open and counts as saved, so the button goes grey until the next
    // change.
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Stored(profile::kConstantSection, "Level Ruler Correct"), "0.500");
    EXPECT_DOUBLE_EQ(AppSettings().m_dLevelRulerCorrect, 0.5);
    // The box starts checked, so the single click above turned it off.
    EXPECT_EQ(Stored(profile::kAdjustOption, "Use Distance Intersect"), "0");
    EXPECT_EQ(Stored(profile::kAdjustOption, "The number of decimal for H"), "2");
    EXPECT_EQ(AppSettings().m_bUseDistanceIntersect, 0);
    // The unit and blunder pages enable Apply on their own notifications.
    ShowPage(3);
    Click(1042);
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    // OK after an earlier Apply still has to save what was changed since.
    sheet->OkButton()->click();
    EXPECT_EQ(Stored(profile::kUnitsSection, "Angle Unit Type"), "2");
    EXPECT_EQ(AppSettings().m_nAngleUnitType, 2);
}

TEST_F(OptionsSheetTest, ABlunderTextIsStoredAsItStands) {
    ShowPage(4);
    QComboBox* blunder = Control<QComboBox>(1048);
    blunder->lineEdit()->selectAll();
    QTest::keyClicks(blunder->lineEdit(), "5.5");
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    sheet->OkButton()->click();
    // The typed text is kept as "5.5", not reformatted to two decimals. The untouched neighbour
    // below is written as "1.20", the way the page shows it.
    EXPECT_EQ(Stored(profile::kVarianceSection, "Blunder Scale"), "5.5");
    EXPECT_EQ(Stored(profile::kVarianceSection, "Variance Scale"), "1.20");
    EXPECT_DOUBLE_EQ(AppSettings().m_dBlunderScale, 5.5);
}

// Every numeric field is checked by its key's rule: a number, in its
// quantity's range; the sheet stays on the page, tells why and puts the focus
// on the field.
TEST_F(OptionsSheetTest, UnacceptableFieldsKeepTheSheetOpenOnTheirPage) {
    // Range and digit errors share this text, so 999 and 111.60 are answered alike.
    const char* kMeridianDigits =
        "请输入一个介于 -180 和 180 之间的度分秒值 (度.分分秒秒)，分和秒都须小于 60。";
    // Each row gives the page, the control, the text to enter and the message expected. Text that
    // is no usable number, such as "nan" or "1e999", gets the type message; a number outside its
    // limits gets the one that names them.
    struct Case {
        int page, field;
        const char* text;
        const char* message;
    } cases[] = {
        {0, 1058, "7", "请输入一个介于 0 和 6 之间的整数。"},
        {0, 1059, "x", "请输入一个整数。"},
        {0, 1007, "abc", "请输入一个数字。"},
        {0, 1007, "-1", "请输入一个介于 0 和 100 之间的数字。"},
        {1, 1011, "12km", "请输入一个数字。"},
        {1, 1013, "nan", "请输入一个数字。"},
        {2, 1022, "1e999", "请输入一个数字。"},  // beyond any double
        {2, 1022, "-99999999", "请输入一个介于 -1000 和 10000 之间的数字。"},
        {2, 1021, "999", kMeridianDigits},    // the field takes D.MMSS
        {2, 1021, "111.7", kMeridianDigits},  // seventy minutes
        {2, 1021, "111.60", kMeridianDigits},
        {2, 1021, "-0.0060", kMeridianDigits},  // sixty seconds
        {4, 1047, "", "请输入一个数字。"},
        {4, 1048, "abc", "请输入一个数字。"},
        {4, 1049, "-3", "请输入一个介于 1 和 10 之间的数字。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A refused text would keep the old sheet on its page, so every row starts with a new one.
        sheet = std::make_unique<COptionsSheet>();
        sheet->show();
        m_fake->messages.clear();
        ShowPage(c.page);
        QLineEdit* field = Field(c.field);
        field->selectAll();
        QTest::keyClicks(field, c.text);
        // Typing an empty string sends no keys, so the row with the empty text has to clear the
        // field itself.
        if (!*c.text) field->clear();
        // The target must differ from the page under test, hence page 4 when starting from page 0.
        ShowPage(0 == c.page ? 4 : 0);  // cannot leave the page
        EXPECT_EQ(sheet->Tabs()->currentIndex(), c.page);
        sheet->OkButton()->click();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->Tabs()->currentIndex(), c.page);
        // One message comes from the refused page change and one from the refused OK. The
        // assertion also guards the index used next.
        ASSERT_EQ(m_fake->messages.size(), 2u) << m_fake->MessageLog();
        EXPECT_EQ(m_fake->messages[1].text, c.message);
        // A drop-down list takes the focus for its edit.
        QWidget* focused = sheet->focusWidget();
        EXPECT_TRUE(focused == field || focused == field->parentWidget());
    }
    EXPECT_FALSE(std::filesystem::exists(m_home->IniPath()));  // nothing was written
}

TEST_F(OptionsSheetTest, AUserEllipsoidMustBeAnEarthEllipsoid) {
    ShowPage(2);
    Click(1018);
    EXPECT_TRUE(Control<QLineEdit>(1019)->isEnabled());
    const char* axisRange = "请输入一个介于 6000000 和 7000000 之间的数字。";
    const char* flatteningRange = "请输入一个介于 250 和 350 之间的数字。";
    // One value in each row is acceptable, so the message shows which field was refused. A
    // flattening of 1 would give a short axis of zero, and 0 would divide by zero.
    struct Case {
        const char* axis;
        const char* flattening;
        const char* message;
    } bad[] = {{"0", "298.3", axisRange},         {"-6378137", "298.3", axisRange},
               {"1e300", "298.3", axisRange},     {"6378137", "1", flatteningRange},
               {"6378137", "0", flatteningRange}, {"6378137", "x", "请输入一个数字。"}};
    for (const Case& c : bad) {
        // The same sheet serves all rows, because both fields are overwritten each time and
        // nothing of the previous row remains.
        Type(1019, c.axis);
        Type(1020, c.flattening);
        m_fake->messages.clear();
        sheet->OkButton()->click();
        EXPECT_TRUE(sheet->isVisible()) << c.axis << " " << c.flattening;
        // Only OK is pressed here, with no page change before it, so there is a single message.
        ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
        EXPECT_EQ(m_fake->messages[0].text, c.message);
    }
    EXPECT_EQ(AppSettings().m_dLongHalfAxis, 6378245.0);  // the settings kept theirs
    Type(1019, "6378000");
    Type(1020, "300");
    sheet->OkButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Stored(profile::kCoordSystem, "Coordinates System Type"), "3");
    EXPECT_EQ(Stored(profile::kCoordSystem, "Short Half-Axie Scale"), "300.0000000000");
    // 6378000 less 6378000 / 300 gives 6356740.
    EXPECT_DOUBLE_EQ(AppSettings().m_dShortHalfAxis, (1 - 1 / 300.0) * 6378000);
}

TEST_F(OptionsSheetTest, CancelWritesNothing) {
    // A copy, not a reference, so it still holds the old values after the edits.
    const CVemowinSettings before = AppSettings();
    Type(1007, "3.5");
    ShowPage(2);
    Click(1017);
    sheet->CancelButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    // The file does not even exist, so neither opening the sheet nor cancelling it wrote to the
    // profile.
    EXPECT_FALSE(std::filesystem::exists(m_home->IniPath()));
    EXPECT_EQ(AppSettings().m_fIterationLimit, before.m_fIterationLimit);
    EXPECT_EQ(AppSettings().m_dLongHalfAxis, before.m_dLongHalfAxis);
}

// A changed option takes effect for the next command: the menu command runs
// the sheet, and the settings the commands read follow at once.
TEST_F(OptionsSheetTest, TheMenuCommandOpensTheSheetAndItsChangesHoldAtOnce) {
    // Without this the search through the top-level windows below could meet the fixture's own
    // sheet.
    sheet.reset();
    ASSERT_TRUE(Start());
    // Queued before the trigger because the command does not return until its sheet is closed. The
    // callback runs from the event loop inside it.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<COptionsSheet*>(w); s && s->isVisible()) {
                s->Tabs()->setCurrentIndex(3);
                // Control() cannot be used here: it searches the fixture's sheet, which is gone.
                s->findChild<QRadioButton*>("ctl1042")->click();
                s->OkButton()->click();
            }
    });
    Frame().Action(32775)->trigger();
    EXPECT_EQ(AppSettings().m_nAngleUnitType, 2);
}

}  // namespace
}  // namespace vemo::test

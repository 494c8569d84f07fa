/*
 * Carries option values between the profile, the running settings and the plain structs that the
 * option pages edit. Four of the structs load from the profile by way of a temporary
 * CVemowinSettings; the variance struct reads the settings object it is given. Save writes the
 * profile first and then puts the values into the settings, so a running program and its next
 * start work from the same choice. Save refuses nothing, so the fields must already hold checked
 * values when it is called.
 */
#include "vemowin/shell/OptionValues.h"

#include "platform/IniProfile.h"
#include "platform/OptionRules.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

using namespace profile;

// The options as the profile holds them, read by the same rules as at start-up.
CVemowinSettings StoredSettings(const CIniProfile& p) {
    // A temporary object takes the values, so loading a page cannot disturb the running settings.
    // The call also needs a place for the data path, which is dropped here.
    CVemowinSettings stored;
    std::string dataPath;
    stored.LoadOptions(p, std::string(), dataPath);
    return stored;
}

// The value of a text the page has checked by its key's rule.
double CheckedNumber(const char* section, const char* key, const std::string& text) {
    // The rule is found by section and key, so both must be spelled exactly as in the page's own
    // check and in the profile, "Constent" and "Axie" included.
    return OptionValueOrDefault(OptionRuleOf(section, key), text);
}

// f holds the inverse flattening, not the flattening: 298.3 stands for 1/298.3.
struct Ellipsoid {
    double a, f;
};
// Indexed directly by the coordinate system type, so the rows must stay in the order of types 0 to
// 2. The user-defined type 3 has no row.
constexpr Ellipsoid kSystems[] = {
    {6378245.0, 298.3}, {6378140.0, 298.257}, {6378137.0, 298.257223563}};

}  // namespace

// %g drops trailing zeros, so 6378245.0 shows as 6378245, while 298.257223563 keeps all its
// digits. At 15 digits 0.1 still shows as 0.1; 17 digits would bring out its binary rounding.
std::string FormatDialogDouble(double value) {
    return FormatText("%.15g", value);
}

void CAdjustOptionData::Load(const CIniProfile& p) {
    const CVemowinSettings stored = StoredSettings(p);
    m_bOrderFile = stored.m_bOrderFile;
    m_bCorrectObservation = stored.m_bCorrectObservation;
    m_nUnitWeightType = stored.m_nUnitWeightType;
    // The limit is shown as it is stored, when it is acceptable.
    m_strIterationLimit = COptionReader(p).Text(kAdjustOption, "Iteration Limit");
    m_nDistanceWeightType = stored.m_nDistanceWeightType;
    m_bUseDistanceIntersect = stored.m_bUseDistanceIntersect;
    m_nDecimalXY = stored.m_nDecimalXY;
    m_nDecimalH = stored.m_nDecimalH;
}

// The iteration limit goes to the profile as the typed text and to the settings as a number. The
// other values are integers and go to both unchanged, a radio index of -1 included.
void CAdjustOptionData::Save(CIniProfile& p, CVemowinSettings& s) const {
    p.WriteProfileInt(kAdjustOption, "Order File", m_bOrderFile);
    p.WriteProfileInt(kAdjustOption, "Correct Observation", m_bCorrectObservation);
    p.WriteProfileInt(kAdjustOption, "Unit Weight Type", m_nUnitWeightType);
    p.WriteProfileString(kAdjustOption, "Iteration Limit", m_strIterationLimit);
    p.WriteProfileInt(kAdjustOption, "Distance Weight Type", m_nDistanceWeightType);
    p.WriteProfileInt(kAdjustOption, "Use Distance Intersect", m_bUseDistanceIntersect);
    p.WriteProfileInt(kAdjustOption, "The number of decimal for XY", m_nDecimalXY);
    p.WriteProfileInt(kAdjustOption, "The number of decimal for H", m_nDecimalH);
    s.m_fIterationLimit =
        static_cast<float>(CheckedNumber(kAdjustOption, "Iteration Limit", m_strIterationLimit));
    s.m_bOrderFile = m_bOrderFile;
    s.m_nUnitWeightType = m_nUnitWeightType;
    s.m_bCorrectObservation = m_bCorrectObservation;
    s.m_nDistanceWeightType = m_nDistanceWeightType;
    s.m_bUseDistanceIntersect = m_bUseDistanceIntersect;
    s.m_nDecimalXY = m_nDecimalXY;
    s.m_nDecimalH = m_nDecimalH;
}

void CCorrectConstantData::Load(const CIniProfile& p) {
    const CVemowinSettings stored = StoredSettings(p);
    m_dXConstant = stored.m_dXConstant;
    m_dYConstant = stored.m_dYConstant;
    m_dLevelRulerCorrect = stored.m_dLevelRulerCorrect;
}

// The profile receives three decimals while the settings take the double unrounded: 500.12345 is
// stored as 500.123 but used as 500.12345 until the options are read from the profile again.
void CCorrectConstantData::Save(CIniProfile& p, CVemowinSettings& s) const {
    p.WriteProfileString(kConstantSection, "X Constent", FormatText("%.3f", m_dXConstant));
    p.WriteProfileString(kConstantSection, "Y Constent", FormatText("%.3f", m_dYConstant));
    p.WriteProfileString(kConstantSection, "Level Ruler Correct",
                         FormatText("%.3f", m_dLevelRulerCorrect));
    s.m_dXConstant = m_dXConstant;
    s.m_dYConstant = m_dYConstant;
    s.m_dLevelRulerCorrect = m_dLevelRulerCorrect;
}

void CCoordsSystemData::Load(const CIniProfile& p) {
    const CVemowinSettings stored = StoredSettings(p);
    m_nCoordSystemType = stored.m_nCoordSystemType;
    m_dLongHalfAxis = stored.m_dLongHalfAxis;
    m_dHalfAxisScale = stored.m_dHalfAxisScale;
    m_dShortHalfAxis = stored.m_dShortHalfAxis;
    m_dProjectHeight = stored.m_dProjectHeight;
    m_dCenterLongitude = stored.m_dCenterLongitude;
}

// A type outside the table is recorded but leaves the axis and the inverse flattening as they
// were. The short axis is not touched here; it follows in Save.
void CCoordsSystemData::SelectSystem(int type) {
    m_nCoordSystemType = type;
    if (type < 0 || type > 2) return;
    m_dLongHalfAxis = kSystems[type].a;
    m_dHalfAxisScale = kSystems[type].f;
}

void CCoordsSystemData::Save(CIniProfile& p, CVemowinSettings& s) {
    p.WriteProfileInt(kCoordSystem, "Coordinates System Type", m_nCoordSystemType);
    p.WriteProfileString(kCoordSystem, "Long Half-Axie", FormatText("%.3f", m_dLongHalfAxis));
    p.WriteProfileString(kCoordSystem, "Short Half-Axie Scale",
                         FormatText("%.10f", m_dHalfAxisScale));
    p.WriteProfileString(kCoordSystem, "Project Height", FormatText("%.3f", m_dProjectHeight));
    p.WriteProfileString(kCoordSystem, "Center Longitude", FormatText("%.6f", m_dCenterLongitude));
    // b = (1 - 1/f) * a: with 6378245 and 298.3 this gives about 6356863.019 m. The inverse
    // flattening must not be zero. The result goes to the settings but is not written to the
    // profile, and storing it in the struct is why this Save is not const.
    m_dShortHalfAxis = (1 - 1 / m_dHalfAxisScale) * m_dLongHalfAxis;
    s.m_dLongHalfAxis = m_dLongHalfAxis;
    s.m_dShortHalfAxis = m_dShortHalfAxis;
    s.m_dHalfAxisScale = m_dHalfAxisScale;
    s.m_nCoordSystemType = m_nCoordSystemType;
    s.m_dCenterLongitude = m_dCenterLongitude;
    s.m_dProjectHeight = m_dProjectHeight;
}

// The radio index and the stored type count differently: type 1 is radio 0, and any other type
// shows as radio 1. Save maps back, 0 to 1 and anything else to 2.
void CUnitOptionData::Load(const CIniProfile& p) {
    m_nAngleUnit = StoredSettings(p).m_nAngleUnitType == 1 ? 0 : 1;
}

void CUnitOptionData::Save(CIniProfile& p, CVemowinSettings& s) const {
    int type = m_nAngleUnit == 0 ? 1 : 2;
    p.WriteProfileInt(kUnitsSection, "Angle Unit Type", type);
    s.m_nAngleUnitType = type;
}

// Two decimals are shown, so a scale of 1.1 becomes "1.10".
void CVarianceAndBlunderData::Load(const CVemowinSettings& s) {
    m_strVarianceScale = FormatText("%.2lf", s.m_dVarianceScale);
    m_strBlunderScale = FormatText("%.2lf", s.m_dBlunderScale);
    m_strVScale = FormatText("%.2lf", s.m_dVScale);
}

void CVarianceAndBlunderData::Save(CIniProfile& p, CVemowinSettings& s) const {
    p.WriteProfileString(kVarianceSection, "Variance Scale", m_strVarianceScale);
    p.WriteProfileString(kVarianceSection, "Blunder Scale", m_strBlunderScale);
    p.WriteProfileString(kVarianceSection, "V Scale", m_strVScale);
    // The numbers are taken from the very texts just stored, so the profile and the settings
    // cannot differ by a rounding.
    s.m_dVarianceScale = CheckedNumber(kVarianceSection, "Variance Scale", m_strVarianceScale);
    s.m_dBlunderScale = CheckedNumber(kVarianceSection, "Blunder Scale", m_strBlunderScale);
    s.m_dVScale = CheckedNumber(kVarianceSection, "V Scale", m_strVScale);
}

}  // namespace vemo

#include "vemowin/shell/OptionValues.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/IniProfile.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

using namespace profile;

// The options as the profile holds them, read by the same rules as at start-up.
CVemowinSettings StoredSettings(const CIniProfile& p) {
    CVemowinSettings stored;
    std::string dataPath;
    stored.LoadOptions(p, std::string(), dataPath);
    return stored;
}

struct Ellipsoid {
    double a, f;
};
constexpr Ellipsoid kSystems[] = {
    {6378245.0, 298.3}, {6378140.0, 298.257}, {6378137.0, 298.257223563}};

}  // namespace

std::optional<double> ParseDialogDouble(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(t.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseDialogInt(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::string FormatDialogDouble(double value) {
    return FormatText("%.15g", value);
}

void CAdjustOptionData::Load(const CIniProfile& p) {
    m_bOrderFile = p.GetProfileInt(kAdjustOption, "Order File", 0);
    m_bCorrectObservation = p.GetProfileInt(kAdjustOption, "Correct Observation", 0);
    m_nUnitWeightType = p.GetProfileInt(kAdjustOption, "Unit Weight Type", 0);
    m_strIterationLimit = p.GetProfileString(kAdjustOption, "Iteration Limit", "10.0");
    m_nDistanceWeightType = p.GetProfileInt(kAdjustOption, "Distance Weight Type", 1);
    m_bUseDistanceIntersect = p.GetProfileInt(kAdjustOption, "Use Distance Intersect", 1);
    m_nDecimalXY = p.GetProfileInt(kAdjustOption, "The number of decimal for XY", 4);
    m_nDecimalH = p.GetProfileInt(kAdjustOption, "The number of decimal for H", 4);
}

void CAdjustOptionData::Save(CIniProfile& p, CVemowinSettings& s) const {
    p.WriteProfileInt(kAdjustOption, "Order File", m_bOrderFile);
    p.WriteProfileInt(kAdjustOption, "Correct Observation", m_bCorrectObservation);
    p.WriteProfileInt(kAdjustOption, "Unit Weight Type", m_nUnitWeightType);
    p.WriteProfileString(kAdjustOption, "Iteration Limit", m_strIterationLimit);
    p.WriteProfileInt(kAdjustOption, "Distance Weight Type", m_nDistanceWeightType);
    p.WriteProfileInt(kAdjustOption, "Use Distance Intersect", m_bUseDistanceIntersect);
    p.WriteProfileInt(kAdjustOption, "The number of decimal for XY", m_nDecimalXY);
    p.WriteProfileInt(kAdjustOption, "The number of decimal for H", m_nDecimalH);
    s.m_fIterationLimit = static_cast<float>(std::atof(m_strIterationLimit.c_str()));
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

void CCoordsSystemData::SelectSystem(int type) {
    m_nCoordSystemType = type;
    if (type < 0 || type > 2) return;
    m_dLongHalfAxis = kSystems[type].a;
    m_dHalfAxisScale = kSystems[type].f;
}

std::optional<std::string> CCoordsSystemData::CheckEllipsoid() const {
    if (m_dLongHalfAxis > 0 && m_dHalfAxisScale > 1) return std::nullopt;
    return std::string(kBadEllipsoid);
}

void CCoordsSystemData::Save(CIniProfile& p, CVemowinSettings& s) {
    p.WriteProfileInt(kCoordSystem, "Coordinates System Type", m_nCoordSystemType);
    p.WriteProfileString(kCoordSystem, "Long Half-Axie", FormatText("%.3f", m_dLongHalfAxis));
    p.WriteProfileString(kCoordSystem, "Short Half-Axie Scale",
                         FormatText("%.10f", m_dHalfAxisScale));
    p.WriteProfileString(kCoordSystem, "Project Height", FormatText("%.3f", m_dProjectHeight));
    p.WriteProfileString(kCoordSystem, "Center Longitude", FormatText("%.6f", m_dCenterLongitude));
    m_dShortHalfAxis = (1 - 1 / m_dHalfAxisScale) * m_dLongHalfAxis;
    s.m_dLongHalfAxis = m_dLongHalfAxis;
    s.m_dShortHalfAxis = m_dShortHalfAxis;
    s.m_dHalfAxisScale = m_dHalfAxisScale;
    s.m_nCoordSystemType = m_nCoordSystemType;
    s.m_dCenterLongitude = m_dCenterLongitude;
    s.m_dProjectHeight = m_dProjectHeight;
}

void CUnitOptionData::Load(const CIniProfile& p) {
    m_nAngleUnit = p.GetProfileInt(kUnitsSection, "Angle Unit Type", 1) == 1 ? 0 : 1;
}

void CUnitOptionData::Save(CIniProfile& p, CVemowinSettings& s) const {
    int type = m_nAngleUnit == 0 ? 1 : 2;
    p.WriteProfileInt(kUnitsSection, "Angle Unit Type", type);
    s.m_nAngleUnitType = type;
}

void CVarianceAndBlunderData::Load(const CVemowinSettings& s) {
    m_strVarianceScale = FormatText("%.2lf", s.m_dVarianceScale);
    m_strBlunderScale = FormatText("%.2lf", s.m_dBlunderScale);
    m_strVScale = FormatText("%.2lf", s.m_dVScale);
}

void CVarianceAndBlunderData::Save(CIniProfile& p, CVemowinSettings& s) const {
    p.WriteProfileString(kVarianceSection, "Variance Scale", m_strVarianceScale);
    p.WriteProfileString(kVarianceSection, "Blunder Scale", m_strBlunderScale);
    p.WriteProfileString(kVarianceSection, "V Scale", m_strVScale);
    s.m_dVarianceScale = std::atof(m_strVarianceScale.c_str());
    s.m_dBlunderScale = std::atof(m_strBlunderScale.c_str());
    s.m_dVScale = std::atof(m_strVScale.c_str());
}

}  // namespace vemo

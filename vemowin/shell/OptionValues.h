// What the pages of the options sheet show and store: each page's values,
// read from the profile (the variance page from the running settings) by the
// profile's rules, and written back in the profile's formats and into the
// running settings, so the next command uses them. The pages have checked
// every numeric value by its key's rule (platform/OptionRules.h) before
// Save. Plain classes, checked without a screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemo {

class CIniProfile;
struct CVemowinSettings;
struct OptionRule;

// How a number is shown in a field (up to 15 significant digits).
std::string FormatDialogDouble(double value);

// 平差. Radio indices are -1 when no button of the group is on.
struct CAdjustOptionData {
    std::string m_strIterationLimit;  // centimetres, as typed
    int m_bOrderFile = 0;
    int m_nUnitWeightType = -1;
    int m_bCorrectObservation = 0;
    int m_nDistanceWeightType = -1;
    int m_bUseDistanceIntersect = 0;
    int m_nDecimalXY = 0;
    int m_nDecimalH = 0;

    void Load(const CIniProfile& profile);
    void Save(CIniProfile& profile, CVemowinSettings& settings) const;
};

// 坐标常数和改正数.
struct CCorrectConstantData {
    double m_dXConstant = 0;          // kilometres
    double m_dYConstant = 0;          // kilometres
    double m_dLevelRulerCorrect = 0;  // millimetres per metre

    void Load(const CIniProfile& profile);
    void Save(CIniProfile& profile, CVemowinSettings& settings) const;
};

// 坐标系统.
struct CCoordsSystemData {
    double m_dShortHalfAxis = 0;    // metres, derived
    double m_dLongHalfAxis = 0;     // metres
    double m_dHalfAxisScale = 0;    // inverse flattening
    int m_nCoordSystemType = -1;    // 0 北京54, 1 国家80, 2 WGS-84, 3 自定义
    double m_dCenterLongitude = 0;  // packed D.MMSS
    double m_dProjectHeight = 0;    // metres

    void Load(const CIniProfile& profile);
    // Sets the ellipsoid of a fixed system (types 0 to 2).
    void SelectSystem(int type);
    void Save(CIniProfile& profile, CVemowinSettings& settings);
};

// 角度与距离单位: radio 0 is 60进制(360), 1 is 100进制(400).
struct CUnitOptionData {
    int m_nAngleUnit = -1;

    void Load(const CIniProfile& profile);
    void Save(CIniProfile& profile, CVemowinSettings& settings) const;
};

// 粗差探测: the texts of the three drop-down lists.
struct CVarianceAndBlunderData {
    std::string m_strVarianceScale, m_strBlunderScale, m_strVScale;

    void Load(const CVemowinSettings& settings);
    void Save(CIniProfile& profile, CVemowinSettings& settings) const;
};

}  // namespace vemo

// What the pages of the options sheet show and store: each page's values,
// read from the profile (the variance page from the running settings), and
// written back in the profile's formats and into the running settings, so
// the next command uses them. Plain classes, checked without a screen.
#pragma once

#include <optional>
#include <string>

namespace vemo {

class CIniProfile;
struct CVemowinSettings;

// A dialog field read as a number: the whole text (blanks aside) must be one.
std::optional<double> ParseDialogDouble(const std::string& text);
std::optional<int> ParseDialogInt(const std::string& text);
// How a number is shown in a field (up to 15 significant digits).
std::string FormatDialogDouble(double value);

inline constexpr const char* kNotANumber = "请输入一个数字。";
inline constexpr const char* kNotAnInteger = "请输入一个整数。";
inline constexpr const char* kDecimalRange = "请输入一个介于 0 和 6 之间的整数。";
inline constexpr const char* kBadEllipsoid =
    "椭球长半轴必须大于0，椭球扁率分母必须大于1，请重新输入!";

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
    // The message when the ellipsoid could not be computed with (a ≤ 0 or
    // 1/f ≤ 1 give infinite or meaningless coordinates); nullopt when it can.
    std::optional<std::string> CheckEllipsoid() const;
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

// The options of the main program: plain members that the computing code
// reads, loaded from the profile at start-up and saved at exit. Member names,
// sections, keys, defaults and saved formats are those of the Windows
// profile the suite has always used.
#pragma once

#include <string>

namespace vemo {

class CIniProfile;

// Section and key names of the profile.
namespace profile {
inline constexpr const char* kAdjustOption = "Adjust Option";
inline constexpr const char* kConstantSection = "Constent And Correct Value";
inline constexpr const char* kCoordSystem = "Coordinates System";
inline constexpr const char* kUnitsSection = "Units Section";
inline constexpr const char* kVarianceSection = "Variance And Blunder Option";
inline constexpr const char* kRecentDataPath = "Recent Data Path";
// The link program's own profile.
inline constexpr const char* kSerialPortSection = "Serial Port";
}  // namespace profile

struct CVemowinSettings {
    // Adjust Option
    float m_fIterationLimit = 10.0f;  // centimetres
    int m_bOrderFile = 0;
    int m_nUnitWeightType = 0;  // 0 a-priori, otherwise a-posteriori unit weight
    int m_bCorrectObservation = 0;
    int m_nDistanceWeightType = 1;  // 0 "A+B*S", otherwise "SQRT(A*A+B*B*S*S)"
    int m_bUseDistanceIntersect = 1;
    int m_nDecimalXY = 4;
    int m_nDecimalH = 4;
    // Constent And Correct Value
    double m_dXConstant = 0.0;          // kilometres
    double m_dYConstant = 0.0;          // kilometres
    double m_dLevelRulerCorrect = 0.0;  // millimetres per metre
    // Coordinates System
    int m_nCoordSystemType = 0;
    double m_dLongHalfAxis = 6378245.0;                         // metres
    double m_dHalfAxisScale = 298.3;                            // inverse flattening
    double m_dShortHalfAxis = (1.0 - 1.0 / 298.3) * 6378245.0;  // metres, derived
    double m_dProjectHeight = 0.0;                              // metres
    double m_dCenterLongitude = 111.0;                          // packed D.MMSS
    // Units Section
    int m_nAngleUnitType = 1;  // 1 = 360 degrees, 2 = 400 gon
    int m_nDistanceUnitType = 1;
    // Variance And Blunder Option
    double m_dVarianceScale = 1.2;
    double m_dBlunderScale = 4.0;
    double m_dVScale = 2.0;

    // Reads every key in the profile's order; the data folder read from
    // "Recent Data Path" (default: currentFolder) goes into dataPath. A stored
    // value its quantity cannot have reads as its default; the user is told
    // (once in the run) which keys were ignored.
    void LoadOptions(const CIniProfile& profile, const std::string& currentFolder,
                     std::string& dataPath);
    // Writes every key back in the same order and formats.
    void SaveOptions(CIniProfile& profile, const std::string& dataPath);

    // The iteration limit the engines use: |limit|, at least 0.1 cm.
    double EffectiveIterationLimit() const;
};

// The options of the running program (the application object holds them).
CVemowinSettings& AppSettings();

}  // namespace vemo

#include "platform/Settings.h"

#include <cmath>
#include <cstdlib>

#include "platform/IniProfile.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

double ReadNumber(const CIniProfile& p, const char* section, const char* key, const char* def) {
    return std::atof(p.GetProfileString(section, key, def).c_str());
}

}  // namespace

void CVemowinSettings::LoadOptions(const CIniProfile& p, const std::string& currentFolder,
                                   std::string& dataPath) {
    using namespace profile;
    m_bOrderFile = p.GetProfileInt(kAdjustOption, "Order File", 0);
    m_bCorrectObservation = p.GetProfileInt(kAdjustOption, "Correct Observation", 0);
    m_nUnitWeightType = p.GetProfileInt(kAdjustOption, "Unit Weight Type", 0);
    m_fIterationLimit = static_cast<float>(ReadNumber(p, kAdjustOption, "Iteration Limit", "10.0"));
    m_nDistanceWeightType = p.GetProfileInt(kAdjustOption, "Distance Weight Type", 1);
    m_bUseDistanceIntersect = p.GetProfileInt(kAdjustOption, "Use Distance Intersect", 1);
    m_nDecimalXY = p.GetProfileInt(kAdjustOption, "The number of decimal for XY", 4);
    m_nDecimalH = p.GetProfileInt(kAdjustOption, "The number of decimal for H", 4);

    m_dXConstant = ReadNumber(p, kConstantSection, "X Constent", "0");
    m_dYConstant = ReadNumber(p, kConstantSection, "Y Constent", "0");
    m_dLevelRulerCorrect = ReadNumber(p, kConstantSection, "Level Ruler Correct", "0");

    m_nCoordSystemType = p.GetProfileInt(kCoordSystem, "Coordinates System Type", 0);
    m_dLongHalfAxis = ReadNumber(p, kCoordSystem, "Long Half-Axie", "6378245.0");
    m_dHalfAxisScale = ReadNumber(p, kCoordSystem, "Short Half-Axie Scale", "298.3");
    m_dShortHalfAxis = (1.0 - 1.0 / m_dHalfAxisScale) * m_dLongHalfAxis;
    m_dProjectHeight = ReadNumber(p, kCoordSystem, "Project Height", "0");
    m_dCenterLongitude = ReadNumber(p, kCoordSystem, "Center Longitude", "111");

    dataPath = p.GetProfileString(kAdjustOption, kRecentDataPath, currentFolder);

    m_nAngleUnitType = p.GetProfileInt(kUnitsSection, "Angle Unit Type", 1);
    m_nDistanceUnitType = p.GetProfileInt(kUnitsSection, "Distance Unit Type", 1);

    m_dVarianceScale = ReadNumber(p, kVarianceSection, "Variance Scale", "1.2");
    m_dBlunderScale = ReadNumber(p, kVarianceSection, "Blunder Scale", "4.0");
    m_dVScale = ReadNumber(p, kVarianceSection, "V Scale", "2.0");
}

void CVemowinSettings::SaveOptions(CIniProfile& p, const std::string& dataPath) {
    using namespace profile;
    p.WriteProfileInt(kAdjustOption, "Order File", m_bOrderFile);
    p.WriteProfileInt(kAdjustOption, "Correct Observation", m_bCorrectObservation);
    p.WriteProfileInt(kAdjustOption, "Unit Weight Type", m_nUnitWeightType);
    p.WriteProfileString(kAdjustOption, "Iteration Limit", FormatText("%.2f", m_fIterationLimit));
    p.WriteProfileInt(kAdjustOption, "Distance Weight Type", m_nDistanceWeightType);
    p.WriteProfileInt(kAdjustOption, "Use Distance Intersect", m_bUseDistanceIntersect);
    p.WriteProfileInt(kAdjustOption, "The number of decimal for XY", m_nDecimalXY);
    p.WriteProfileInt(kAdjustOption, "The number of decimal for H", m_nDecimalH);

    p.WriteProfileString(kConstantSection, "X Constent", FormatText("%.3f", m_dXConstant));
    p.WriteProfileString(kConstantSection, "Y Constent", FormatText("%.3f", m_dYConstant));
    p.WriteProfileString(kConstantSection, "Level Ruler Correct",
                         FormatText("%.3f", m_dLevelRulerCorrect));

    p.WriteProfileInt(kCoordSystem, "Coordinates System Type", m_nCoordSystemType);
    p.WriteProfileString(kCoordSystem, "Long Half-Axie", FormatText("%.3f", m_dLongHalfAxis));
    // The flattening is recomputed from the two axes, as the option page may
    // have changed either.
    if (m_dLongHalfAxis != 0.0 && m_dShortHalfAxis != m_dLongHalfAxis)
        m_dHalfAxisScale = 1.0 / (1.0 - m_dShortHalfAxis / m_dLongHalfAxis);
    p.WriteProfileString(kCoordSystem, "Short Half-Axie Scale",
                         FormatText("%.8f", m_dHalfAxisScale));
    p.WriteProfileString(kCoordSystem, "Project Height", FormatText("%.3f", m_dProjectHeight));
    p.WriteProfileString(kCoordSystem, "Center Longitude", FormatText("%.6f", m_dCenterLongitude));

    p.WriteProfileString(kAdjustOption, kRecentDataPath, dataPath);

    p.WriteProfileInt(kUnitsSection, "Angle Unit Type", m_nAngleUnitType);
    p.WriteProfileInt(kUnitsSection, "Distance Unit Type", m_nDistanceUnitType);

    p.WriteProfileString(kVarianceSection, "Variance Scale", FormatText("%.2lf", m_dVarianceScale));
    p.WriteProfileString(kVarianceSection, "Blunder Scale", FormatText("%.2lf", m_dBlunderScale));
    p.WriteProfileString(kVarianceSection, "V Scale", FormatText("%.2lf", m_dVScale));
}

double CVemowinSettings::EffectiveIterationLimit() const {
    double limit = std::fabs(m_fIterationLimit);
    return limit < 0.1 ? 0.1 : limit;
}

CVemowinSettings& AppSettings() {
    static CVemowinSettings settings;
    return settings;
}

}  // namespace vemo

/*
 * Carries the program's options between a profile and one CVemowinSettings object that computing
 * code reads directly. Loading fills the members and derives the short half axis; saving runs the
 * other way and first derives the flattening back from the two axes. The data folder is no member:
 * it passes through as a parameter in both directions. Saving rounds to fixed decimals, so a
 * reloaded value can differ slightly from the one that was in memory.
 */
#include "platform/Settings.h"

#include <cmath>

#include "platform/IniProfile.h"
#include "platform/OptionRules.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"

namespace vemo {

void CVemowinSettings::LoadOptions(const CIniProfile& p, const std::string& currentFolder,
                                   std::string& dataPath) {
    using namespace profile;
    COptionReader r(p);
    m_bOrderFile = r.Whole(kAdjustOption, "Order File");
    m_bCorrectObservation = r.Whole(kAdjustOption, "Correct Observation");
    m_nUnitWeightType = r.Whole(kAdjustOption, "Unit Weight Type");
    m_fIterationLimit = static_cast<float>(r.Number(kAdjustOption, "Iteration Limit"));
    m_nDistanceWeightType = r.Whole(kAdjustOption, "Distance Weight Type");
    m_bUseDistanceIntersect = r.Whole(kAdjustOption, "Use Distance Intersect");
    m_nDecimalXY = r.Whole(kAdjustOption, "The number of decimal for XY");
    m_nDecimalH = r.Whole(kAdjustOption, "The number of decimal for H");

    // The odd spellings here and in the section names are part of the stored format: changed on
    // one side only, or against existing profiles, the key is no longer found.
    m_dXConstant = r.Number(kConstantSection, "X Constent");
    m_dYConstant = r.Number(kConstantSection, "Y Constent");
    m_dLevelRulerCorrect = r.Number(kConstantSection, "Level Ruler Correct");

    m_nCoordSystemType = r.Whole(kCoordSystem, "Coordinates System Type");
    m_dLongHalfAxis = r.Number(kCoordSystem, "Long Half-Axie");
    m_dHalfAxisScale = r.Number(kCoordSystem, "Short Half-Axie Scale");
    // The stored scale is the inverse flattening f, so b = (1 - 1/f) * a: 298.3 and 6378245 m give
    // about 6356863.019 m. It needs both values above, so it must follow their reads.
    m_dShortHalfAxis = (1.0 - 1.0 / m_dHalfAxisScale) * m_dLongHalfAxis;
    m_dProjectHeight = r.Number(kCoordSystem, "Project Height");
    m_dCenterLongitude = r.Number(kCoordSystem, "Center Longitude");

    // Read straight from the profile, not through the reader, so it takes no part in what
    // TellIgnored reports.
    dataPath = p.GetProfileString(kAdjustOption, kRecentDataPath, currentFolder);

    m_nAngleUnitType = r.Whole(kUnitsSection, "Angle Unit Type");
    m_nDistanceUnitType = r.Whole(kUnitsSection, "Distance Unit Type");

    m_dVarianceScale = r.Number(kVarianceSection, "Variance Scale");
    m_dBlunderScale = r.Number(kVarianceSection, "Blunder Scale");
    m_dVScale = r.Number(kVarianceSection, "V Scale");
    r.TellIgnored(kAppTitle);
}

// Not const, as it may update m_dHalfAxisScale: a new scale set without a matching short half axis
// is overwritten here.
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
    // The short half axis has no key of its own, so this value must carry it; eight decimals keep
    // it to well below a millimetre.
    p.WriteProfileString(kCoordSystem, "Short Half-Axie Scale",
                         FormatText("%.8f", m_dHalfAxisScale));
    p.WriteProfileString(kCoordSystem, "Project Height", FormatText("%.3f", m_dProjectHeight));
    // In packed D.MMSS six decimals reach hundredths of a second: 111.301525 is 111 degrees 30
    // minutes 15.25 seconds.
    p.WriteProfileString(kCoordSystem, "Center Longitude", FormatText("%.6f", m_dCenterLongitude));

    p.WriteProfileString(kAdjustOption, kRecentDataPath, dataPath);

    p.WriteProfileInt(kUnitsSection, "Angle Unit Type", m_nAngleUnitType);
    p.WriteProfileInt(kUnitsSection, "Distance Unit Type", m_nDistanceUnitType);

    p.WriteProfileString(kVarianceSection, "Variance Scale", FormatText("%.2lf", m_dVarianceScale));
    p.WriteProfileString(kVarianceSection, "Blunder Scale", FormatText("%.2lf", m_dBlunderScale));
    p.WriteProfileString(kVarianceSection, "V Scale", FormatText("%.2lf", m_dVScale));
}

// Leaves the member as entered, so SaveOptions writes the raw value: -5 yields 5 here, and 0
// yields 0.1.
double CVemowinSettings::EffectiveIterationLimit() const {
    double limit = std::fabs(m_fIterationLimit);
    return limit < 0.1 ? 0.1 : limit;
}

// Built with the header's defaults on the first call; every caller shares this object, so a change
// through the reference is seen everywhere.
CVemowinSettings& AppSettings() {
    static CVemowinSettings settings;
    return settings;
}

}  // namespace vemo

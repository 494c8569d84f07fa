// Helpers of the plane reader tests: write an .IN2 text into a private folder
// and read it into a record under chosen settings.
#pragma once

#include <string>

#include "platform/Settings.h"
#include "tests/data/LevelFiles.h"
#include "vemowin/data/Read.h"

namespace planetest {

// Sets the angle unit and distance formula for one test and restores them.
class ScopedUnits {
public:
    ScopedUnits(int angleUnit, int distanceWeight)
        : m_angle(vemo::AppSettings().m_nAngleUnitType),
          m_weight(vemo::AppSettings().m_nDistanceWeightType) {
        vemo::AppSettings().m_nAngleUnitType = angleUnit;
        vemo::AppSettings().m_nDistanceWeightType = distanceWeight;
    }
    ~ScopedUnits() {
        vemo::AppSettings().m_nAngleUnitType = m_angle;
        vemo::AppSettings().m_nDistanceWeightType = m_weight;
    }

private:
    int m_angle, m_weight;
};

// Writes the text (UTF-8 as it stands, or as GB18030) and reads it.
inline int ReadPlaneText(CRead& record, const std::string& text, bool gb18030 = false) {
    std::string path = leveltest::NewFolder("plane") + "net.IN2";
    leveltest::WriteFile(path, text, gb18030);
    record.m_strPath = path;
    return record.ReadData();
}

}  // namespace planetest

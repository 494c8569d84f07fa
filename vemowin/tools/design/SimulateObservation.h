// Simulated observations of a planned network: true values from the plan's
// coordinates or heights, a normal error from "random.dat" scaled by the
// plan's precision, and an optional gross error from a blunder list.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace vemo {

class CSimulateObservation {
public:
    std::vector<float> m_fDirSigma;    // per group: direction σ, arc seconds
    std::vector<float> m_fDistA;       // per group: constant part of the distance σ, mm
    std::vector<float> m_fDistB;       // per group: proportional part, mm per km
    std::vector<float> m_fLevelSigma;  // per levelling class: σ, mm per km
    std::vector<std::string> m_strGroupNames;
    std::vector<std::string> m_strPointNames;
    std::vector<double> m_dPointX;  // X, or the height of a levelling plan (metres)
    std::vector<double> m_dPointY;
    std::vector<std::string> m_strAzFrom, m_strAzTo;
    std::vector<double> m_dAzValue;  // packed D.MMSS as the plan gives it

    // Reads base + ".ob2" (and base + "ge.inp" when present) and writes
    // base + ".in2" whole. False after the message; then no file is written.
    bool SimulatePlaneObservations(const std::string& base);
    // Reads base + ".ob1" (and base + "hge.inp") and writes base + ".in1".
    bool SimulateLevelObservations(const std::string& base);

    // Azimuth of the side, radians in (0, 2π]: counted from X (north) towards Y.
    static double CalcAzimuth(double x1, double y1, double x2, double y2);
    static double CalcDistance(double x1, double y1, double x2, double y2);
    // Packed D.MMSS by truncation, without rounding.
    static double RadToDms(double radians);
    void ClearArrays();

    // Adds a point of the plan. Of equal names the first is found for the
    // plane plan, the last for the levelling plan (lastWins).
    void AddPoint(const std::string& name, double x, double y, bool lastWins);
    // Index of the point in the plan; -1 when it is not there.
    int FindPoint(const std::string& name) const;

private:
    std::unordered_map<std::string, int> m_pointIndex;
};

}  // namespace vemo

// The observation data of one plane network as an .IN2 file gives it
// (precision groups, known points, stations with their directions, distances
// and azimuths, approximate and adjusted coordinates). The shared library's
// approximate-coordinate computation reads and fills it; CRead adds the
// reading of the file. Members only, so that the library and the program
// share the layout and nothing else.
#pragma once

#include <string>
#include <vector>

class CPlaneRecord {
public:
    int m_nKnown = 0;           // known points are indices 0 .. m_nKnown-1, in file order
    int m_nPoint = 0;           // all points, known points first
    int m_nObs = 0;             // observations
    int m_nDistWeightType = 1;  // copy of the distance-weight setting taken when the read starts

    std::vector<std::string> m_strKnownNames;  // known points, file order
    std::vector<std::string> m_strNames;       // all points: known, stations, targets only
    std::vector<std::string> m_strTargets;     // per observation: target name
    std::vector<char> m_cObsType;              // per observation: 'L', 'S' or 'A'
    std::vector<int> m_nFirstObs;              // per point: first observation, -1 when none
    std::vector<int> m_nLastObs;               // per point: last observation, -2 when none
    std::vector<int> m_nTarget;                // per observation: target point index
    std::vector<double>
        m_dObs;  // per observation: radians (L reduced to the station's first, A) or metres (S)
    std::vector<double> m_dKnownX, m_dKnownY;  // per known point, metres
    std::vector<double>
        m_dSigma;  // per observation: arc seconds (L, A) or centimetres (S); 0 = no a-priori error
    std::vector<float> m_fDistA;  // per group: distance constant error, millimetres
    std::vector<float>
        m_fDistB;  // per group: distance proportional error, millimetres per kilometre
    std::vector<float> m_fDirSigma;  // per group: direction standard deviation, arc seconds
    int m_nGroup = 0;
    std::vector<int>
        m_nObsGroup;  // per observation: 1-based group, 0 where the line gave its own sigma
    std::vector<float> m_fObsA,
        m_fObsB;  // per observation: 5th and 6th values (-9999 when absent); ordering read only
    std::vector<double> m_dX, m_dY;  // per point: approximate, later adjusted coordinates, metres

    // True when point p owns observations as a station.
    bool IsStation(int p) const {
        return m_nFirstObs[p] != -1 && m_nLastObs[p] != -2 && m_nFirstObs[p] <= m_nLastObs[p];
    }
};

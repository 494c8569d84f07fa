// The plane observation record: one plane network as written in an .IN2 file
// (precision groups, known points, stations with their directions, distances
// and azimuths). Its members are public and read and written directly by the
// approximate-coordinate computation of vemodll, the observation reduction
// and the engines; vemodll is compiled against this same declaration, so it
// uses the members only (no out-of-line member function of this class).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TextFile.h"

class CRead {
public:
    CRead() = default;
    virtual ~CRead() = default;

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

    vemo::CTextReader m_file;  // the data file while it is read (whole lines)
    std::string m_strPath;     // full path of the data file
    int m_nLine = 0;           // physical line last read (1-based, blank lines included)

    // True when point p owns observations as a station.
    bool IsStation(int p) const {
        return m_nFirstObs[p] != -1 && m_nLastObs[p] != -2 && m_nFirstObs[p] <= m_nLastObs[p];
    }

    // File choice and reading; see Read.cpp.
    int SelectDataFile(const char* path);
    int ReadData();
    int ReadHeader();
    int ReadObservations();
    int ReadObservationsNoCheck();
    int ResolveTargets();
    int AllocateArrays();
    void ReportLineError();
    void ReportOpenError();

protected:
    // Steps of the read, open to the records built on this one.
    int ReadFile();
    // The next line that is not blank, commas turned into blanks; false at
    // the end of the file. Sets m_nLine.
    bool NextDataLine(std::string& line);
    int NextHeaderLine(std::string& line);
    int ReadPrecisionGroups();
    int ReadKnownPoints();
    int ReadObservationSection(bool check);
    int CountObservationLines(bool check);
    int FillObservations(bool check);
    int StartStation(const std::string& name, int previous,
                     const std::unordered_map<std::string, int>& known);
    int SetGroupAndSigma(int k, int values, int group, int defaultGroup, float a, float b);
    void SetGroupOnly(int k, int values, int group, int defaultGroup, float a, float b);
    void ResizePointArrays(int points);
    void ResizeObservationArrays(int observations);
    int CheckKnownToKnown();
    void ConvertAnglesToRadians();
    void ReduceDirectionsToFirst();
};

// Caption of the reader's own message boxes.
inline constexpr const char* kReadPlaneCaption = "读取二维观测数据 VEMO-PLORIN";

// The record of every plane command and the current data set: the folder of
// the current data file (ending in '/') and its title without extension.
extern CRead readPlane;
extern std::string strDataPath;
extern std::string strNetName;

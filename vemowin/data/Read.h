// The plane observation record with its reader: CPlaneRecord's data, read
// from an .IN2 file. Its members are public and read and written directly by
// the approximate-coordinate computation of vemodll (through CPlaneRecord),
// the observation reduction and the engines.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/TextFile.h"
#include "vemodll/PlaneRecord.h"

class CRead : public CPlaneRecord {
public:
    CRead() = default;
    virtual ~CRead() = default;

    vemo::CTextReader m_file;  // the data file while it is read (whole lines)
    std::string m_lineCopy;    // a data line whose commas were blanked
    std::string m_strPath;     // full path of the data file
    int m_nLine = 0;           // physical line last read (1-based, blank lines included)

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
    // Opens m_strPath; 0 after the message when it cannot be read (a line
    // too long for a data file is that line's error).
    int OpenFile();
    int ReadFile();
    // The next line that is not blank, cut at a NUL and commas turned into
    // blanks; false at the end of the file. Sets m_nLine. The view holds
    // until the next line is read.
    bool NextDataLine(std::string_view& line);
    int NextHeaderLine(std::string_view& line);
    int ReadPrecisionGroups();
    // One precision group from a line of three or four numbers (the fourth an
    // integer, ignored); 0 after the line error.
    int AddPrecisionGroup(std::string_view line, int words);
    // "没有先验精度!" when no group was read; else the direction sigmas in arc
    // seconds under the 400-gon unit.
    int FinishPrecisionGroups();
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

// A distance's a-priori sigma in centimetres from A (millimetres), B
// (millimetres per kilometre) and the distance (metres): linear A + B·S under
// distance-weight type 0, else root-sum-square.
double DistanceSigma(int weightType, double a, double b, double metres);

// m_nObsGroup of an observation read for the ordering whose line and station
// line named no group.
inline constexpr int kNoGroupGiven = -99999;

// Caption of the reader's own message boxes.
inline constexpr const char* kReadPlaneCaption = "读取二维观测数据 VEMO-PLORIN";

// The record of every plane command and the current data set: the folder of
// the current data file (ending in '/') and its title without extension.
extern CRead readPlane;
extern std::string strDataPath;
extern std::string strNetName;

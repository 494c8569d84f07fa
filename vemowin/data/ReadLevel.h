// The levelling observation record: one height network as written in an .IN1
// file (precision records, known heights, levelling sections). Its members
// are public and read and written directly by the levelling engines, the
// closures and the file ordering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TextFile.h"

// One precision line of an .IN1 file.
struct LevelPrecisionRecord {
    int32_t nSetupSigma = 0;  // standard deviation per set-up
    int32_t nCode = 0;        // the code a six-word section line names
    float fKmSigma = 0.0f;    // standard deviation per kilometre
};

class CReadLevel {
public:
    CReadLevel() = default;
    virtual ~CReadLevel() = default;

    std::string m_strPath;                // full path of the data file
    int m_nKnown = 0;                     // known points are indices 0 .. m_nKnown-1, in file order
    int m_nPoint = 0;                     // all points: known first, then in order of first mention
    int m_nObs = 0;                       // sections
    std::vector<std::string> m_strNames;  // per point, trimmed and upper case
    std::vector<std::string> m_strFrom, m_strTo;  // per section: start and end names
    std::vector<int> m_nFrom, m_nTo;              // per section: start and end indices
    // Per section: height difference start to end, metres; rod-corrected, and
    // for the first run of a section levelled both ways the merged mean.
    std::vector<double> m_dDiff;
    // Per section: height difference as measured (rod-corrected, before any
    // merge), metres; the report lists it.
    std::vector<double> m_dMeasured;
    std::vector<float> m_fLength;  // per section, kilometres
    // Per section: divisor of its weight (weight = 1 / base), always positive
    // for a section in use; negated for a run merged into its reverse.
    std::vector<double> m_dWeightBase;
    std::vector<double> m_dHeight;  // per point, metres (known heights; the engines fill the rest)
    std::vector<LevelPrecisionRecord> m_precRecords;
    int m_nPrecRecords = 0;

    vemo::CTextReader m_file;    // the data file while it is read
    std::string m_strErrorLine;  // text of the line that stopped the read
    int m_nLine = 0;             // physical line last read (1-based, blank lines counted)

    // Takes path as the data file, or asks for one when it is empty; sets
    // strDataPath and strNetName. False when the user cancels.
    int SelectDataFile(const char* path);
    // Reads and checks m_strPath; 1 on success, 0 after a reported failure.
    virtual int ReadData();
    // Numbers the points and rejects repeated sections.
    virtual int CheckObservations();
    // Numbers the points: the known ones first, then every other name in the
    // order the sections first give it (names as they stand in m_strFrom/m_strTo).
    void NumberPoints();

    int ReadKnownHeights();
    int ReadSections();
    int AllocateArrays();
    void CorrectSections();
    // The section reader of the file ordering: names as scanned, the fifth
    // value as weight base (-1 when absent).
    int ScanSections();
    void ReportLineError();

protected:
    // Reads the precision records; the first line that is not one is left
    // unread. With strict, a line of more than three words is a line error.
    int ReadPrecisionRecords(bool strict);
    // Next non-blank line with its commas blanked; start is where to Seek to
    // read it again.
    bool NextDataLine(std::string& line, size_t& start);
    // Non-blank lines from the current position to the end; the position is kept.
    int CountRemainingLines();
    // Opens m_strPath; reports a failure.
    int OpenDataFile();
    // Reads the section lines from the current position, as the adjustment
    // reads them or as the file ordering scans them; the number of points is
    // left as it stands.
    int ReadSectionLines(bool asScanned);
    // One section line into slot m_nObs; 0 when it is malformed.
    int StoreSectionLine(std::vector<std::string>& words, int count);
    int ScanSectionLine(const std::vector<std::string>& words, int count);
    // Reports the line last read (ReportLineError) and returns 0.
    int LineError();
    // Weight base of a section line of 5 or 6 words (n set-ups, code c), or of
    // 4 words (setups < 0); 0 when none can be formed.
    double WeightBase(double lengthKm, int words, long setups, long code) const;
    // Writes the repeated-section messages to "ErrorList.txt" beside the data
    // file; returns the number of repeated pairs.
    int ReportRepeatedSections();
};

// The largest magnitudes the levelling readers accept. No survey comes near
// them; a larger value is a damaged line, and would overflow the engines' sums
// (or, for a length, the float it is kept in) into values that are not finite.
inline constexpr double kMaxLevelHeight = 1.0e6;      // metres, known and approximate heights
inline constexpr double kMaxLevelDifference = 1.0e5;  // metres, height difference of a section
inline constexpr double kMaxLevelLength = 1.0e5;      // kilometres, length of a section
inline constexpr double kMaxDatumWeight = 1.0e6;      // datum weight of an .h0 point

// Reads a number through the line scanner (longest numeric prefix, as the C
// library reads one); false when the word does not begin with a finite
// number or its magnitude exceeds limit.
bool ReadLevelNumber(const std::string& word, double& value, double limit);
// Integer of a word as the C library reads it (0 when it does not begin with
// one), limited to the range of a long.
long ReadLevelInteger(const std::string& word);

// Caption of the levelling readers' own message boxes.
inline constexpr const char* kReadLevelCaption = "读取水准测量数据 VEMO-PLORIN";

// The record of every levelling command.
extern CReadLevel readLevel;

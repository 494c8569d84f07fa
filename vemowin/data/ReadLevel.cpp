/*
 * Reads a levelling file section by section: precision records of three words, known heights of
 * two, then section lines of four to six. A step learns that its part has ended from the word
 * count of the next line, and seeks back so that the following step reads that line again.
 * ReadData needs this order, because section weights look up the precision records and the point
 * count starts from the known points. ScanSections shares the line loop with ReadSections but is
 * more tolerant of what a line holds. NextDataLine keeps the line number and text that LineError
 * reports.
 */
#include "vemowin/data/ReadLevel.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/DataFile.h"
#include "vemowin/data/SplitString.h"

bool ReadLevelNumber(const std::string& word, double& value, double limit) {
    return vemo::CLineScanner(word).Double(value) && vemo::FiniteWithin(value, -limit, limit);
}

// Parsing stops at the first character that does not fit, so "3.7" gives 3 and a word without a
// leading number gives 0; neither is an error here.
long ReadLevelInteger(const std::string& word) {
    return std::strtol(word.c_str(), nullptr, 10);  // saturates at the range of a long
}

int CReadLevel::SelectDataFile(const char* path) {
    return ChooseDataFile(path, "输入高程观测值文件 VEMO-PLORIN", {"高程观测文件(*.IN1)", "*.IN1"},
                          m_strPath);
}

void CReadLevel::ReportLineError() {
    vemo::ShowMessage(
        vemo::FormatText("在第 %d 行读取数据错误!\n%s", m_nLine, m_strErrorLine.c_str()),
        kReadLevelCaption, vemo::MsgIcon::Warning);
}

int CReadLevel::LineError() {
    ReportLineError();
    return 0;
}

// start is taken before the read, so seeking to it makes the same line come up again. At the end
// of the file the number and text of the last data line stay in place for the error message.
bool CReadLevel::NextDataLine(std::string& line, size_t& start) {
    start = m_file.Tell();
    if (!m_file.ReadDataLine(line)) return false;
    m_nLine = m_file.LineNumber();  // messages name the lines that hold data
    m_strErrorLine = m_file.Lines()[static_cast<size_t>(m_nLine) - 1];  // commas as written
    return true;
}

// Counts with the same ReadDataLine that the later reading uses, so the arrays sized from it have
// room for each line, and puts the position back.
int CReadLevel::CountRemainingLines() {
    size_t start = m_file.Tell();
    int count = 0;
    std::string line;
    while (m_file.ReadDataLine(line)) ++count;
    m_file.Seek(start);
    return count;
}

int CReadLevel::OpenDataFile() {
    m_nLine = 0;
    if (m_file.Open(m_strPath)) return 1;
    // A line too long for a data file, or holding a NUL byte, is that line's error.
    m_nLine = m_file.BadLine();
    // The open failed, so there is no line to quote; text left from an earlier read would be shown
    // otherwise.
    m_strErrorLine.clear();
    if (m_nLine)
        ReportLineError();
    else
        OpenFileError(m_strPath);
    return 0;
}

int CReadLevel::ReadData() {
    vemo::WaitCursor wait;
    if (!OpenDataFile()) return 0;
    int ok = ReadKnownHeights() && ReadSections() && CheckObservations();
    if (ok) CorrectSections();
    m_file = vemo::CTextReader();  // the lines are no longer needed
    return ok;
}

// When strict, a line of more than three words is an error, so a section line cannot directly
// follow the records: at least one known height must come between. Otherwise the first line that
// does not fit just ends the records. Having no records at all is accepted.
int CReadLevel::ReadPrecisionRecords(bool strict) {
    m_nPrecRecords = 0;
    m_precRecords.clear();
    std::string line;
    size_t start = 0;
    std::vector<std::string> words;
    while (NextDataLine(line, start)) {
        int count = SplitString(line.c_str(), words, ' ');
        if (count > 3 && strict) return LineError();
        if (count != 3) {
            m_file.Seek(start);
            return 1;
        }
        // A kilometre sigma that is not a number of float range would weigh
        // every section it codes with inf or nan.
        double kmSigma = 0.0;
        if (!ReadLevelNumber(words[2], kmSigma, FLT_MAX)) {
            if (strict) return LineError();
            m_file.Seek(start);
            return 1;
        }
        LevelPrecisionRecord record;
        record.nSetupSigma = static_cast<int32_t>(ReadLevelInteger(words[0]));
        record.nCode = static_cast<int32_t>(ReadLevelInteger(words[1]));
        record.fKmSigma = static_cast<float>(kmSigma);
        m_precRecords.push_back(record);
        ++m_nPrecRecords;
    }
    m_file.Seek(start);
    return 1;
}

int CReadLevel::ReadKnownHeights() {
    if (!ReadPrecisionRecords(true)) return 0;
    m_nKnown = 0;
    m_strNames.clear();
    m_dHeight.clear();
    std::string line;
    size_t start = 0;
    std::vector<std::string> words;
    while (NextDataLine(line, start)) {
        int count = SplitString(line.c_str(), words, ' ');
        if (count >= 3) {
            m_file.Seek(start);
            return 1;
        }
        double height = 0.0;
        if (count != 2 || !ReadLevelNumber(words[1], height, kMaxLevelHeight)) return LineError();
        // Section names get the same trimming and upper case in StoreSectionLine, so the two
        // spellings compare equal.
        std::string name = vemo::ToUpperAscii(vemo::Trim(words[0]));
        for (int k = 0; k < m_nKnown; ++k)
            if (m_strNames[k] == name) return LineError();
        m_strNames.push_back(name);
        m_dHeight.push_back(height);
        ++m_nKnown;
    }
    // The file ended among the known heights: the last line read is shown.
    return LineError();
}

int CReadLevel::AllocateArrays() {
    size_t n = static_cast<size_t>(m_nObs);
    m_strFrom.resize(n);
    m_strTo.resize(n);
    m_nFrom.resize(n);
    m_nTo.resize(n);
    m_dDiff.resize(n);
    m_dMeasured.resize(n);
    m_fLength.resize(n);
    m_dWeightBase.resize(n);
    return 1;
}

int CReadLevel::ReadSections() {
    m_nPoint = m_nKnown;
    return ReadSectionLines(false);
}

double CReadLevel::WeightBase(double lengthKm, int words, long setups, long code) const {
    if (words == 4) return lengthKm;
    const LevelPrecisionRecord* record = nullptr;
    if (words == 6)
        for (int k = 0; k < m_nPrecRecords && !record; ++k)
            if (m_precRecords[k].nCode == code) record = &m_precRecords[k];
    if (setups >= 1) {
        double sigma = record ? record->nSetupSigma : 1.0;
        return static_cast<double>(setups) * sigma * sigma;
    }
    // No usable set-up count: the section is weighted by its length.
    double kmSigma = record ? record->fKmSigma : 1.0;
    return lengthKm * kmSigma * kmSigma;
}

int CReadLevel::ReadSectionLines(bool asScanned) {
    m_nObs = CountRemainingLines();
    if (!AllocateArrays()) return 0;
    // From here m_nObs is the index of the section being stored, and it grows only after a line
    // was accepted.
    m_nObs = 0;
    std::string line;
    size_t start = 0;
    std::vector<std::string> words;
    while (NextDataLine(line, start)) {
        int count = SplitString(line.c_str(), words, ' ');
        int ok = asScanned ? ScanSectionLine(words, count) : StoreSectionLine(words, count);
        if (!ok) return LineError();
        ++m_nObs;
    }
    return 1;
}

int CReadLevel::StoreSectionLine(std::vector<std::string>& words, int count) {
    if (count < 4 || count > 6) return 0;
    for (auto& word : words) word = vemo::ToUpperAscii(vemo::Trim(word));
    double dh = 0.0, length = 0.0;
    if (words[0] == words[1] || !ReadLevelNumber(words[2], dh, kMaxLevelDifference) ||
        !ReadLevelNumber(words[3], length, kMaxLevelLength))
        return 0;
    int i = m_nObs;
    m_strFrom[i] = words[0];
    m_strTo[i] = words[1];
    m_dDiff[i] = dh;
    m_fLength[i] = static_cast<float>(length);
    long setups = count >= 5 ? ReadLevelInteger(words[4]) : -1;
    long code = count == 6 ? ReadLevelInteger(words[5]) : 0;
    // Uses the length as narrowed to float, so the weight agrees with the stored value. A zero
    // length passes only when a set-up count of 1 or more supplies the base.
    double base = WeightBase(m_fLength[i], count, setups, code);
    // A base of 0 would be an infinite weight, a negative one would drop the
    // section as if it were merged.
    if (!(base > 0.0) || !std::isfinite(base)) return 0;
    m_dWeightBase[i] = base;
    return 1;
}

int CReadLevel::ScanSections() {
    m_nPoint = m_nKnown;
    return ReadSectionLines(true);
}

// Names are kept as written, and scanning stops at the first word that is no number within its
// limit. "A B 1.234 0.5 x" scans four words and is accepted; words after the fifth are ignored.
int CReadLevel::ScanSectionLine(const std::vector<std::string>& words, int count) {
    double values[3] = {0.0, 0.0, -1.0};
    const double limits[3] = {kMaxLevelDifference, kMaxLevelLength, DBL_MAX};
    int scanned = count < 2 ? count : 2;
    while (scanned < count && scanned < 5 &&
           ReadLevelNumber(words[scanned], values[scanned - 2], limits[scanned - 2]))
        ++scanned;
    if (scanned < 4) return 0;
    int i = m_nObs;
    m_strFrom[i] = words[0];
    m_strTo[i] = words[1];
    m_dDiff[i] = m_dMeasured[i] = values[0];
    m_fLength[i] = static_cast<float>(values[1]);
    // Tests the count rather than values[2], which a number beyond the limit may already have
    // overwritten. -1 marks a section whose line gave no usable fifth number.
    m_dWeightBase[i] = scanned == 5 ? values[2] : -1.0;
    return 1;
}

/*
 * Reads a levelling data file into parallel arrays: precision records, then known heights, then
 * observed sections whose end points are finally turned into indices. SetDataFile must come before
 * ReadData, which runs the steps in file order because each block starts at the file position the
 * previous one leaves. A block ends at the first line that doesn't fit it, so the reader seeks
 * back and the next block reads that line again. Failures return 0 after a message naming the line
 * held in m_nLine.
 */
#include "vemocomm/core/LevelDiffReader.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/SplitString.h"

namespace vemo::comm {

int CLevelDiffReader::SetDataFile(const std::string& path) {
    m_strPath = path;
    strDataPath = DirectoryOf(path);
    return 1;
}

int CLevelDiffReader::ReadData() {
    WaitCursor wait;
    m_nLine = 0;
    if (!m_file.Open(m_strPath)) {
        // A line too long for a data file, or holding a NUL byte, is that line's error.
        m_nLine = m_file.BadLine();
        if (m_nLine) return ReportLineError();
        ShowOpenFileError(m_strPath);
        return 0;
    }
    // A failed block stops the reading, and points are numbered only when both blocks succeed,
    // since the numbering relies on complete name arrays.
    int ok = ReadKnownHeights() && ReadSections();
    if (ok) NumberPoints();
    m_file = CTextReader();
    return ok;
}

bool CLevelDiffReader::NextLine(std::string& line, size_t& start) {
    for (;;) {
        // Taken anew for each line, so that after skipped blank lines start still points at the
        // line returned, which callers seek back to.
        start = m_file.Tell();
        if (!m_file.ReadLine(line)) return false;
        m_nLine = m_file.LineNumber();
        if (IsBlankLine(line)) continue;
        // Only the ASCII comma separates here; a full-width comma is text.
        std::replace(line.begin(), line.end(), ',', ' ');
        return true;
    }
}

int CLevelDiffReader::ReportLineError() {
    ShowMessage(FormatText("在第 %d 行读取数据错误!", m_nLine), kCommTitle, MsgIcon::Warning);
    return 0;
}

int CLevelDiffReader::ReadKnownHeights() {
    std::string line;
    size_t start = 0;
    std::vector<std::string> fields;
    // Block 1: lines of exactly three numbers.
    for (;;) {
        if (!NextLine(line, start)) break;
        int count = SplitString(line, fields, ' ');
        // A line of four or more fields is refused here, so a section cannot directly follow the
        // precision records: at least one known height must come between.
        if (count > 3) return ReportLineError();
        if (count < 3) break;
        // The codes are read as the C library reads an integer (a name there
        // reads 0); the sigma is a real and must be one.
        double sigma = 0.0;
        if (!ParseFiniteNumber(fields[2], sigma) ||
            !FiniteWithin(sigma, -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::max()))
            return ReportLineError();
        m_precRecords.push_back({static_cast<int>(ReadLevelInteger(fields[0])),
                                 static_cast<int>(ReadLevelInteger(fields[1])),
                                 static_cast<float>(sigma)});
    }
    m_file.Seek(start);
    // Block 2: known heights, a name and a height; a longer line begins the sections.
    m_nKnown = 0;
    while (NextLine(line, start)) {
        int words = CountWords(line);
        if (words > 2) {
            m_file.Seek(start);
            return 1;
        }
        CLineScanner scan(line);
        std::string name;
        double height = 0.0;
        if (words < 2 || !scan.Word(name) || !scan.Double(height) || !scan.AtEnd())
            return ReportLineError();
        // Names are upper-cased here and in the sections, so "a1" and "A1" become one point. Name
        // and height are pushed together to share an index.
        m_strNames.push_back(ToUpperAscii(Trim(name)));
        m_dHeight.push_back(height);
        ++m_nKnown;
    }
    // A file needs at least one section.
    return ReportLineError();
}

void CLevelDiffReader::AllocateArrays() {
    const size_t n = static_cast<size_t>(m_nObs);
    m_strFrom.resize(n);
    m_strTo.resize(n);
    m_nFrom.resize(n);
    m_nTo.resize(n);
    m_dDiff.resize(n);
    m_fLength.resize(n);
}

int CLevelDiffReader::ReadSections() {
    m_nPoint = m_nKnown;
    const size_t first = m_file.Tell();
    std::string line;
    size_t start = 0;
    // The first pass only counts lines to size the arrays; the second parses them from the same
    // position, so i stays below m_nObs.
    m_nObs = 0;
    while (NextLine(line, start)) ++m_nObs;
    m_file.Seek(first);
    AllocateArrays();
    std::vector<std::string> fields;
    for (size_t i = 0; NextLine(line, start); ++i) {
        int count = SplitString(line, fields, ' ');
        double diff = 0.0, length = 0.0;
        if (count < 4 || count > 6 || !ReadLevelNumber(fields[2], diff, kMaxLevelDifference) ||
            !ReadLevelNumber(fields[3], length, kMaxLevelLength))
            return ReportLineError();
        m_strFrom[i] = ToUpperAscii(fields[0]);
        m_strTo[i] = ToUpperAscii(fields[1]);
        m_dDiff[i] = diff;
        m_fLength[i] = static_cast<float>(length);
    }
    return 1;
}

void CLevelDiffReader::NumberPoints() {
    std::unordered_map<std::string, int> number;
    // emplace keeps an existing entry, so a known name given twice resolves to its first index.
    for (int k = 0; k < m_nKnown; ++k) number.emplace(m_strNames[k], k);
    m_nPoint = m_nKnown;
    auto numberOf = [&](const std::string& name) {
        // A new name takes the next free index. With A and B known, sections A–C and C–B give C
        // index 2, so m_nFrom is 0, 2, m_nTo is 2, 1 and m_nPoint ends at 3.
        auto [it, added] = number.emplace(name, m_nPoint);
        if (added) {
            m_strNames.push_back(name);
            ++m_nPoint;
        }
        return it->second;
    };
    for (int i = 0; i < m_nObs; ++i) {
        m_nFrom[i] = numberOf(m_strFrom[i]);
        m_nTo[i] = numberOf(m_strTo[i]);
    }
    // Known heights keep their places at the front; points found only in sections get 0.0 as a
    // placeholder.
    m_dHeight.resize(static_cast<size_t>(m_nPoint), 0.0);
}

}  // namespace vemo::comm

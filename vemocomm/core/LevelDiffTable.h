// The levelling height-difference table: the forward and backward runs of
// each section side by side with their discrepancy and mean, 15 pairs a page,
// and the accidental error per kilometre from all discrepancies.
#pragma once

#include <string>

#include "platform/TextFile.h"

namespace vemo::comm {

class CLevelDiffReader;
class CLevelDiffReportForm;

class CLevelDiffTable {
public:
    std::string m_strProject;
    std::string m_strGrade;

    // Reads the form's .IN1 and writes its table; the result is announced in
    // a message. False after a failure already reported.
    bool CreateReport(const CLevelDiffReportForm& form);

private:
    void WriteHeader();
    void WriteFooter();
    // Writes every pair; returns [△△/R] and counts the pairs.
    double WritePairs(const CLevelDiffReader& reader, int& pairs);
    void WritePair(const CLevelDiffReader& reader, int forward, int backward, int number);
    void WriteAccuracy(double sumDdR, int pairs);

    CTextWriter m_file;
};

}  // namespace vemo::comm

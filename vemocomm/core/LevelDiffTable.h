// The levelling height-difference table: the forward and backward runs of
// each section side by side with their discrepancy and mean, 15 pairs a page,
// and the accidental error per kilometre from all discrepancies.
#pragma once

#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace vemo::comm {

class CLevelDiffReader;
class CLevelDiffReportForm;

// A forward run and the backward run paired with it (indices of sections).
struct LevelRunPair {
    int forward = 0;
    int backward = 0;
    double discrepancyMm = 0.0;  // △, with the sign of the forward run
    double meanDiff = 0.0;       // metres, with the sign of the forward run
    double meanLengthKm = 0.0;   // R
};

// The pairs of the reader's sections in table order: each section that is
// not yet used pairs with every later unused section that runs the other way.
std::vector<LevelRunPair> PairRuns(const CLevelDiffReader& reader);

// The accidental error per kilometre from the pairs' discrepancies. A pair
// whose mean length is not positive has no weight: it is left out of
// [△△/R] and of n, and listed by its pair number (1-based).
struct LevelAccuracy {
    int counted = 0;                 // n
    double mmPerKm = 0.0;            // M△ = √([△△/R]/(4·n)); 0 without a pair counted
    std::vector<int> withoutLength;  // pair numbers left out
};
LevelAccuracy AccuracyOf(const std::vector<LevelRunPair>& pairs);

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
    void WritePairs(const CLevelDiffReader& reader, const std::vector<LevelRunPair>& pairs);
    void WritePair(const CLevelDiffReader& reader, const LevelRunPair& pair, int number);
    void WriteAccuracy(const CLevelDiffReader& reader, const std::vector<LevelRunPair>& pairs,
                       const LevelAccuracy& accuracy);

    CTextWriter m_file;
};

}  // namespace vemo::comm

// The plane-network optimisation design: each cycle adjusts the current
// design, shows its precision beside the first design's, and on the user's
// target mean redundancy removes the observations with the largest
// redundancy numbers from the plan, simulates the reduced plan and adjusts
// that in the next cycle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vemodll/Progress.h"

class CRead;

namespace vemo {

struct CVemowinSettings;

// What the cycle's dialog shows and takes, without the window.
class COptimizeDesignValues {
public:
    double m_dInitDirPrecision = 0.0;    // arc seconds
    double m_dDesignDirPrecision = 0.0;  // arc seconds, from the text on OK
    std::string m_strDesignDirPrecision;
    std::string m_strInitDistPrecision;  // "A,B"
    std::string m_strDesignDistPrecision;
    std::string m_strMessage;
    int m_nInitObsCount = 0;
    int m_nDesignObsCount = 0;
    std::string m_strInitRedundancy;
    std::string m_strDesignRedundancy;
    double m_dDesignRedundancy = 0.0;  // the target mean redundancy, from the text on OK
    double m_dDesignDistA = 0.0;       // millimetres
    double m_dDesignDistB = 0.0;       // millimetres per kilometre

    // Which field OnOK refused, for the dialog to put the focus on.
    enum class Field { None, Direction, Distance, Redundancy };
    Field m_refused = Field::None;

    // Reads the design direction precision (one number), A and B from the
    // design distance precision (separated by a comma, a full-width comma or
    // blanks), then the target mean redundancy (one number); false after the
    // message when a field does not give its numbers. Whether the target is
    // one the design can reach is EvaluateRedundancy's question.
    bool OnOK();
};

// Removal counts for n observations of which r are redundant, to reach the
// mean redundancy C: D to remove, E of them distances, B directions.
struct RemovalCounts {
    int D, E, B;
};
RemovalCounts CountRemovals(int nDir, int nDist, int r, double C);

// Reads the report's counts and redundancy numbers, writes the removed
// observations (report name with ".sc2") and the reduced plan (report name
// with "y.ob2") from the plan (report name with ".ob2"). 0 on success; −1 the
// report cannot be read or lacks what is needed, −2 the plan cannot be read or
// the .sc2 written, −3 the reduced plan cannot be written, −4 C is not in
// [0, 1). Every failure has been shown.
int EvaluateRedundancy(const std::string& ou2Path, double meanRedundancy, double dirSigma,
                       double distA, double distB);

// Shows the cycle's values; true on OK (the values then hold the targets).
using OptimizeDesignDialog = std::function<bool(COptimizeDesignValues&)>;

// The design on record, which chooses each cycle's file, with the options
// of settings: the files to show when the user ends the design (the last
// scheme report and the last simulated design); empty when it stopped on an
// error or was cancelled at the file dialog.
std::vector<std::string> PlaneOptimizeDesign(Progress& progress, CRead& record,
                                             const CVemowinSettings& settings,
                                             const OptimizeDesignDialog& dialog);

}  // namespace vemo

// Gross-error location in a plane network. The network is adjusted with
// equal weights on the plane engine's formation; the residuals and their
// cofactor matrix Qvv then let a stepwise search estimate the gross errors of
// growing sets of suspect observations, each step keeping the observation
// whose correction lowers the unit-weight error most, until a variance-ratio
// test rejects the step. The report "<net>.ouc" lists the adjustment, the
// search and its result; when gross errors were accepted the observation file
// is written again with them removed, "<net>c.in2".
//
// Units as in the plane engine: coordinates in metres, coordinate unknowns in
// centimetres, directions in radians, angular residuals and sigmas in arc
// seconds, distance residuals and sigmas in centimetres.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "vemowin/data/NetworkFiles.h"

namespace vemo {
class Progress;
}

class CPlaneAdjust;
class CPlaneRecord;

// One observation of the residual analysis: every direction, and every
// observed distance that is neither fixed nor merged into its reciprocal.
struct CGrossErrorRow {
    int station = 0, obs = 0;  // indices into the record
    int set = -1;              // direction set (0-based), −1 for a distance
    double v = 0.0;            // residual, adjusted minus observed (arc seconds or cm)
    double sigma = 0.0;        // a-priori sigma, same unit
    // The design row over the coordinate unknowns with the set's orientation
    // eliminated (a − c/n for a direction, c the set's coefficient sums and n
    // its size), or a − z over the coordinates and the orientation unknown z
    // the formation kept for a large set: sparse, unknown index and
    // coefficient.
    std::vector<std::pair<int, double>> reduced;
};

// One step of the search: the unit-weight error after correcting its
// selected rows (in selection order) by their estimated gross errors.
struct CGrossErrorStep {
    double m0 = 0.0;
    double ratio = 0.0;             // (M0 before / M0 after)²
    std::vector<int> rows;          // indices into the residual rows
    std::vector<double> estimates;  // per selected row, arc seconds or centimetres
};

// Everything the report and the cleaned file print, computed before either
// is written.
struct CGrossErrorResult {
    int redundancy = 0;
    double m0 = 0.0;                     // M0 of step 0, from all residual rows
    std::vector<int> candidates;         // rows whose |v| exceeds the candidate factor × σ
    std::vector<CGrossErrorStep> steps;  // every step tried, the rejected one included
    int accepted = 0;                    // steps accepted: steps[accepted - 1] is the result
    bool rejectedFirst = false;          // the first step failed the variance-ratio test
};

class CGrossErrorAdjust {
public:
    static constexpr const char* kCaption = "粗差探测";
    // Arc seconds to radians, as the search applies its estimates.
    static constexpr double kRadiansPerSecond = 3.14159265358979323846 * 1.54320987654321e-6;

    // Prepares the network held in record (with its approximate
    // coordinates) for the run, the report "<net>.ouc" and the cleaned file
    // "<net>c.in2" named from files, the iteration limit, the angle unit and
    // the test factors taken from settings; Ready() tells whether it could.
    // record and progress must outlive the engine.
    CGrossErrorAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                      const vemo::CVemowinSettings& settings, vemo::Progress& progress);
    ~CGrossErrorAdjust();
    CGrossErrorAdjust(const CGrossErrorAdjust&) = delete;
    CGrossErrorAdjust& operator=(const CGrossErrorAdjust&) = delete;

    bool Ready() const { return m_bReady; }
    // The whole run: 1 when the report was written, 0 when the network could
    // not be prepared, has nothing to test (no redundancy, no direction or
    // distance), the user cancelled, or a file could not be written (the
    // user was told).
    int LocateGrossErrors();

    // --- steps of the run, open to tests ---
    // Iterates the equal-weight adjustment until the corrections are below
    // the limit; 0 when cancelled or the equations are singular.
    int Iterate();
    // The coordinate cofactors, the listings and precision figures of the
    // report at the adjusted coordinates; false when memory ran out.
    bool ComputeResults();
    // The residual rows with their residuals, the candidate rows (|v| above
    // the candidate factor × σ) and the rows of the residuals' cofactor
    // matrix Qvv that belong to the candidates, the only ones the search
    // reads; 0 when memory ran out.
    int ComputeResidualCofactors();
    // Rows of Qvv (row-major, rows.size() × N) for the given residual rows,
    // from the factors of the last formation: valid between
    // ComputeResidualCofactors and the search, whose trials form again.
    std::vector<double> CofactorRows(const std::vector<int>& rows) const;
    // The stepwise search; leaves the accepted corrections in the record.
    int DetectGrossErrors();
    // One least-squares pass from the adjusted coordinates with the
    // observations of the record as they stand; the PVV of that pass (NaN
    // when the equations could not be solved).
    double AdjustIteration();
    // Inverts the n × n row-major matrix a in place (Gauss–Jordan, full
    // pivoting); false when a pivot is negligible.
    static bool InvertMatrix(std::vector<double>& a, int n);

    int Redundancy() const;
    const std::vector<CGrossErrorRow>& Rows() const { return m_rows; }
    const CGrossErrorResult& Result() const { return m_result; }
    CPlaneAdjust& Core() { return *m_core; }
    // True when the settings ask for the 400-gon angle unit.
    bool GonUnit() const;

private:
    void CollectDirectionRows(int station, int set, std::vector<CGrossErrorRow>& rows);
    void CollectResidualRows();
    // Row r of Qvv into out (N values); y is work space of the unknowns.
    void CofactorRow(int r, double* out, std::vector<double>& y) const;
    // Observation values back to where the search started, plus the
    // corrections (arc seconds or centimetres) of the given rows.
    void ApplyCorrections(const std::vector<int>& rows, const std::vector<double>& corrections);
    bool EstimateGrossErrors(const std::vector<int>& selection, std::vector<double>& g) const;
    // stop: asked before each trial; true ends the step at once.
    bool TryStep(const std::vector<int>& selected, CGrossErrorStep& step,
                 const std::function<bool()>& stop);
    void FinishObservations();
    // Sections of the report, in the order they are written.
    void WriteApproximateCoordinates();
    void WriteResults();
    void WriteDetectionProcess();
    void WriteDetectionResult();
    // The cleaned observation file, as a member of the run's results; false
    // (after the message) when it could not be written.
    bool WriteCleanFile(vemo::CResultSet& results);
    void TellResult();
    // Shows why the network cannot be searched; 0.
    int Refuse(const char* reason);

    CPlaneRecord& m_record;
    const CNetworkFiles m_files;
    const vemo::CVemowinSettings m_settings;
    vemo::Progress& m_progress;
    std::unique_ptr<CPlaneAdjust> m_core;
    bool m_bReady = false;
    std::string m_strReportPath, m_strCleanPath;
    vemo::CTextWriter m_report;                  // open from construction, put in place at the end
    std::vector<double> m_dApproxX, m_dApproxY;  // coordinates at construction, metres
    std::vector<double> m_dReadValues;           // per observation, as read (metres, radians)
    std::vector<double> m_dOriginalSigma;        // per observation, before any merge
    std::vector<double> m_dFinalX, m_dFinalY;    // adjusted coordinates, metres
    // Σv² of the listings and [pll] + w·x of the equal-weight adjustment.
    double m_dReportPVV = 0.0, m_dNormalPVV = 0.0;
    std::vector<CGrossErrorRow> m_rows;
    // 1/(directions of the set) per set; 0 for a set with a kept orientation.
    std::vector<double> m_dSetWeight;
    std::vector<int> m_candidates;     // candidate rows, in row order
    std::vector<int> m_nCofactorSlot;  // per row: its row of m_dQvv, −1 for none
    std::vector<double> m_dQvv;        // the candidates' rows of Qvv, row-major
    std::vector<double> m_dOriginal;   // per observation: value before the search
    CGrossErrorResult m_result;
};

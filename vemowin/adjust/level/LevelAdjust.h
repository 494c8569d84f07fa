// Least-squares adjustment of a levelling network with known heights: the
// heights of the other points are the unknowns (millimetres), the sections'
// height differences the observations, each weighted by the inverse of its
// weight base. Writes the report "<net>.ou1" and the height file "<net>.lev".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "vemowin/adjust/solver/ProfileInverse.h"
#include "vemowin/adjust/solver/UnknownOrder.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/ReadLevel.h"

namespace vemo {
class Progress;
class ProgressRun;
struct CVemowinSettings;
}  // namespace vemo

// A section in use with its adjusted height difference, in file order.
struct CAdjustedDifference {
    int section = 0;
    double adjusted = 0.0;  // metres
    double sigma = 0.0;     // standard error of the adjusted difference, millimetres
    // Later runs of its reverse section that the reader merged into it, in
    // file order (each run listed once).
    std::vector<int> reverse;
};

class CLevelAdjust {
public:
    // Adjusts record, writing the heights back into it; creates the report
    // "<net>.ou1" of files (the height file "<net>.lev" comes later). The
    // decimals of printed heights come from settings. Every phase of the run
    // shows its progress on progress; progress and record must outlive the
    // engine.
    CLevelAdjust(CReadLevel& record, const CNetworkFiles& files,
                 const vemo::CVemowinSettings& settings, vemo::Progress& progress);
    virtual ~CLevelAdjust();
    CLevelAdjust(const CLevelAdjust&) = delete;
    CLevelAdjust& operator=(const CLevelAdjust&) = delete;

    int m_nUnknown = 0;         // n: unknown k is point m_nKnown + k
    int m_nRedundancy = 0;      // sections used, then sections used minus the unknowns
    double m_dPVV = 0.0;        // [pll] while forming, then PVV = [pll] + x·b (mm²)
    double m_dReportPVV = 0.0;  // PVV summed again from the residuals of the listed sections
    float m_fSigma0 = 0.0f;     // unit-weight standard error, millimetres
    // N⁻¹ from the factors in m_dNormal: the profile's elements, any other
    // on demand. The free engine holds the inverse with the point of its last row fixed
    // and moves it onto the datum in Cofactor.
    vemo::ProfileInverse m_dCofactor;
    std::vector<double> m_dRightSide;  // b
    std::vector<double> m_dSolution;   // x, millimetres
    std::vector<double> m_dNormal;     // N in profile storage, then its factors
    std::vector<int> m_nDiagAddress;   // profile diagonal addresses, entry 0 is 0
    // Rows of the unknowns in the profile: the points in an order that keeps
    // the profile narrow, whatever order the file gives them. Vectors in the
    // engine (b, x, cofactors) stay in unknown order.
    vemo::UnknownOrder m_order;
    vemo::CTextWriter m_report;     // the .ou1 report
    bool m_bStoppedByUser = false;  // confirmed at a press of cancel
    // Stated where the network as given cannot be adjusted (no unknown point,
    // points not reached, a singular matrix, no datum), after the message:
    // the report of how far the run came then goes in place. Any other stop
    // keeps the previous results.
    bool m_bShortReport = false;
    int m_nDecimal = 4;  // decimals of printed heights

    // Results (ComputeResults), read by the writers.
    std::vector<CAdjustedDifference> m_differences;
    std::vector<double> m_dHeightSigma;  // per point, millimetres; 0 for a known point
    double m_dTotalLength = 0.0;         // of the sections in use, kilometres

    virtual int NormalEquation();
    // The whole adjustment (RunAdjustment), then its result files settled on
    // the way out (SettleResultFiles); 1 when the results were written, 0
    // when it stopped. What it throws leaves the previous results as they
    // were: the files the run wrote go with their writers.
    int Adjust();

    // Heights of the unknown points of record by propagation along the
    // sections; 1 when every point got one (the others keep -100000).
    static int CalculateApproximateHeights(CReadLevel& record);

    // The order of the unknowns and the profile of N: m_order and
    // m_nDiagAddress, whose last entry is the element count.
    void CalculateProfile();
    int AllocateArrays();
    int SolveNormalEquation();
    // v := N⁻¹·v from the factors, v in unknown order.
    void BackSubstitute(std::vector<double>& v);

    virtual void WriteApproximateHeights();
    virtual void WriteReport();
    virtual void WriteKnownHeights();
    virtual void WriteAdjustedHeights();

    // Cofactor (i, j) of two unknowns, either order, on the engine's datum.
    double Cofactor(int i, int j) const {
        const double q = m_dCofactor(i, j);
        if (m_dDatumShift.empty()) return q;
        return q + m_dDatumConstant - m_dDatumShift[i] - m_dDatumShift[j];
    }

protected:
    // Caption of the engines' message boxes.
    static constexpr const char* kCaption = "高程网平差 VEMO-PLORIN";

    vemo::Progress& m_progress;
    CReadLevel& m_record;
    const CNetworkFiles m_files;
    std::string m_strReportPath;
    // A result file is another's: the run was refused, and said so, before computing.
    bool m_bRefused = false;

    // The adjustment up to its result files; 1 when they were written.
    virtual int RunAdjustment();
    // Does with the report what the run's end means (RunOutcome.h): a short
    // report goes in place with the previous .lev gone, anything still open
    // is dropped.
    void SettleResultFiles();

    // The change of datum of a free network (S-transformation): with h = Qr·g
    // (Qr the inverse with one point fixed, g the datum weights, c = Σg), the
    // cofactors on the datum are Qr − (h·1' + 1·h')/c + 1·1'·g'h/c². Holds
    // h/c and g'h/c²; empty for a network with known heights.
    std::vector<double> m_dDatumShift;
    double m_dDatumConstant = 0.0;
    // Unknown index of a point, -1 for a known point.
    int UnknownOf(int point) const {
        return point >= m_record.m_nKnown ? point - m_record.m_nKnown : -1;
    }
    // Standard error of the adjusted difference of a section, millimetres.
    double DifferenceSigma(int section) const;
    // Writes "%s%s.lev" with a rule of ruleWidth dashes into results; false
    // (after the message) when it could not be written.
    bool WriteHeightFile(int ruleWidth, vemo::CResultSet& results);
    void ShowCompletion();
    // Reports a factorisation or solution that broke down at the unknown;
    // the run then ends with a short report.
    void ReportSingular(int unknown);
    // Sets n.
    void SetUnknownCount(int n);
    // False (after OpenFileError, unless the run was refused) when the report
    // could not be created.
    bool ReportIsOpen() const;

    // Called for each section in use with the unknown indices of its start
    // and end (-1 for a known point), its weight and misclosure (mm).
    using SectionVisitor =
        std::function<void(int start, int end, double weight, double misclosure)>;
    // Clears b, [pll] and the count of sections used, then visits every
    // section in use behind the progress dialog, summing [pll] and b.
    void FormNormalEquations(const SectionVisitor& addToNormal);
    // Checks x, adds it to the heights, completes PVV and σ0 for a network
    // with the given datum defect; 0 after a message when x is not finite.
    int ApplySolution(int datumDefect);
    // The elements of the inverse of the leading order × order block of the
    // factors inside its profile, behind the cofactor progress dialog; 0 when
    // the user stops it.
    int ComputeProfileCofactors(int order);
    // The run's last check before the results: true (and recorded) when
    // the user confirms stopping at a press of cancel.
    bool FinishOrStop(vemo::ProgressRun& run);
    // True when every number the report and the height file print is finite
    // (heights and their errors, residuals, [pvv], σ0); otherwise names the
    // first that is not and returns false.
    bool CheckResultsFinite() const;
    // Report, height file and completion message; 1, or 0 when the report
    // could not be written or a result is not finite (then neither file is
    // written).
    int FinishAdjustment(int heightFileRule);
    // Rows of the approximate and known heights and of every section with the
    // given values (metres), as both report layouts list them.
    void WriteApproximateHeightRows();
    void WriteKnownHeightRows();
    void WriteSectionRows(const std::vector<double>& values);
    void WriteAdjustedHeightRows();
    // Per section in use: the later runs of its reverse section that the
    // reader merged into it, in file order (each run listed once).
    std::vector<std::vector<int>> MergedReverseRuns() const;
    // After the solution and the cofactors, before any result file: the
    // adjusted differences with their standard errors, m_dReportPVV from
    // their residuals against the merged values, the total length and the
    // standard errors of the heights.
    void ComputeResults();

    // Q = N⁻¹ inside the profile; 0 when the user stops it.
    int ComputeCofactors();

private:
    // Lists the points that no known height reaches; true when there are none.
    bool CheckReachedPoints(const std::vector<char>& reached) const;
};

// Propagates heights through the sections of a record (unknown points start
// at -100000 m); 1 when every point was reached. reached, when given, gets a
// flag per point.
int PropagateHeights(CReadLevel& record, std::vector<char>* reached = nullptr);

// The formation core of the plane engines: the error equations of the
// directions (orientation unknown per station: eliminated while forming, or
// for a large set kept as an unknown of its own),
// distances (reciprocal pairs merged) and azimuths of a plane record, fixed
// azimuths and fixed sides as condition equations; the normal matrix in
// profile storage (ProfileMatrix.h), its solution x with [pvv] and the
// linearisation point it belongs to, and the cofactors N⁻¹. The plane and
// the free plane engine are built on it; the variance-component and the
// gross-error analyses drive it through the plane engine's formation-only
// constructor.
//
// Units: coordinates in metres in the record (X north, Y east); coordinate
// unknowns in centimetres; angles in radians; angular residuals and sigmas in
// arc seconds; distance residuals and sigmas in centimetres.
//
// Unknowns (0-based, n = Counts().unknowns, u unknown points, g = 2u): X and Y
// of each unknown point in point order (2(p − known), +1); then one condition
// unknown per fixed azimuth; then one per fixed side; then the orientation
// unknowns the formation keeps (n .. MatrixOrder() − 1, one per large
// direction set, in set order). The normal matrix is held in profile storage
// (ProfileMatrix.h), its rows numbered by m_order: the unknown points in an
// order that keeps the profile narrow whatever the order of the file's
// stations, each kept orientation right after the last of its set's points,
// the condition unknowns last.
//
// Eliminating a set's orientation couples every two unknowns of the set: a
// station observing thousands of points would fill a dense block that large.
// A kept orientation couples only with the set's own unknowns, so its row is
// as long as the set and every target's row stays short.
#pragma once

#include <vector>

#include "vemowin/adjust/plane/DirectionSetRows.h"
#include "vemowin/adjust/solver/ProfileInverse.h"
#include "vemowin/adjust/solver/UnknownOrder.h"

namespace vemo {
class Progress;
class ProgressScope;
class ProgressRun;
}  // namespace vemo
class CPlaneRecord;
struct OrderingGraph;

// How the formation weighs the observations and which azimuths and distances
// it holds fixed. The plane engine's own run uses the defaults; the analyses
// that adjust a network on this formation (variance components, gross
// errors) choose their own rule.
struct CFormationRule {
    enum class Weight {
        RelativeToFirstGroup,  // p = σ0²/σ², σ0 the first group's direction sigma
        InverseVariance,       // p = 1/σ² (a-priori unit weight 1)
        Unit,                  // p = 1 for every observation
    };
    Weight weight = Weight::RelativeToFirstGroup;
    // An azimuth, or a distance above 0, whose sigma (arc seconds or
    // centimetres) is not above this is a condition, not an observation.
    double fixedSigma = 0.01;
    // Reciprocal distances: merged by weights 1/σ² (false) or by the plain
    // mean with σ = √(σ1²/4 + σ2²/4) (true).
    bool plainMeanMerge = false;
    // Direction sets up to which the set rows, and so the orientation
    // cofactors and redundancy numbers, are kept.
    int maxRedundancySets = 300;
    // A direction set of more directions than this keeps its orientation as
    // an unknown of its own; smaller sets have it eliminated while forming.
    // Eliminating n directions' orientation couples their 2n + 2 coordinate
    // unknowns pairwise, about (2n + 2)²/2 profile elements and a dense
    // block to factorise; keeping it costs one row of 2n + 2 elements and one
    // unknown more. Up to 16 directions (a control station's set, whose
    // targets are neighbours the profile couples anyway) the block is a few
    // hundred elements and the unknown saved is worth more; a detail survey's
    // set of hundreds or thousands of points must keep it.
    int orientationKeptAbove = 16;
    // Caption of the formation's and the solver's messages.
    const char* caption = "平面网平差 VEMO-PLORIN";
};

// Counts of what the formation formed, for writers and checks outside the
// engine.
struct CFormationCounts {
    int stations = 0;       // stations with at least one direction
    int directions = 0;     // directions formed
    int distances = 0;      // observed distances formed
    int azimuths = 0;       // observed azimuths formed
    int fixedAzimuths = 0;  // azimuths held fixed (conditions)
    int fixedSides = 0;     // distances held fixed (conditions)
    int equations = 0;      // error equations formed, fixed ones included
    int unknowns = 0;       // n: coordinate unknowns plus one per condition
    int directionSets = 0;  // direction sets formed
    int orientations = 0;   // orientation unknowns kept in the normal equations
};

// What an error equation's coefficients belong to: a side's length, or its
// azimuth (which is what a direction observes, up to the set's orientation).
enum class CLineKind { Direction, Distance };

// The last equation ComputeCoefficients(At) formed: the unknowns it touches
// (negative for a known point's coordinate) and their coefficients.
struct CEquationRow {
    int index[4] = {-1, -1, -1, -1};
    double coef[4] = {0, 0, 0, 0};
};

// How a run of adjustment passes ends.
enum class CIterationEnd {
    Done,       // the corrections fell below the limit, the user said No, or the passes ran out
    Singular,   // the normal equations could not be solved (the user was told)
    Cancelled,  // the user cancelled at the prompt
};

// The passes of IteratePasses.
struct CIterationPlan {
    int maxPasses = 20;
    double limit = 10.0;  // centimetres: a largest correction below it ends the passes
    // Ask whether to go on while the largest correction stays above the limit.
    bool prompt = true;
    // Apply each solution at once, keeping the point it was formed at
    // (otherwise the last solution stays unapplied for the results).
    bool applyEachPass = false;
    const char* caption = "";  // of the prompt
};

class CPlaneFormation {
public:
    static constexpr double kRho = 206264.806223;  // arc seconds per radian

    // The formation of record under rule; the solver's phases show on progress.
    // record and progress must outlive it.
    CPlaneFormation(CPlaneRecord& record, vemo::Progress& progress, const CFormationRule& rule);
    virtual ~CPlaneFormation();
    CPlaneFormation(const CPlaneFormation&) = delete;
    CPlaneFormation& operator=(const CPlaneFormation&) = delete;

    // --- set-up (PlaneNormalEquations.cpp) ---
    int CheckReciprocalDistances();
    // Refuses (with a message naming the points) observations the formation
    // cannot use: a direction without a positive sigma, a distance that is
    // not above 0, an observation of a point from itself. 0 when refused.
    int CheckObservations();
    int CountObservations();
    int AllocateArrays();

    // --- one pass (PlaneNormalEquations.cpp, PlaneFormation.cpp) ---
    // Forms the normal equations; 0 when refused, or stopped by the user
    // (StoppedByUser) at a check between stations.
    virtual int NormalEquation();
    // Factorises the normal matrix in place; 0 after telling the user when a
    // pivot shows the normal equations to be singular.
    virtual int SolveNormalEquation();
    // b := N⁻¹·b from the factors, b in unknown order.
    virtual void BackSubstitute(std::vector<double>& b);
    // The corrections x = −N⁻¹·w of the last formation into Solution().
    void SolveCorrections();
    // Adds Solution() (centimetres) to the coordinates of the unknown points.
    void UpdateCoordinates();
    // Formation, solution and corrections, pass after pass from the current
    // coordinates. With plan.prompt the user is asked to go on while the largest coordinate
    // correction stays above the limit; Yes applies the solution and forms again.
    CIterationEnd IteratePasses(const CIterationPlan& plan);

    // --- the solution ---
    // [pvv] = [pll] + w·x of the last formation and its solution.
    double SolutionPVV() const;
    // The current coordinates become the linearisation point of the last
    // solution.
    void KeepLinearPoint();
    // PVV() becomes [pll] + w·x.
    void CompletePVV();
    // The solution's point and [pvv]: KeepLinearPoint, then CompletePVV. The
    // results apply the solution itself.
    void FinishSolution();
    // N⁻¹ inside the profile; with mayStop the user may stop between rows
    // (0 then). Leaves Solution() as it was.
    int ComputeCofactorMatrix(bool mayStop = true);
    // True once the user confirmed stopping at a press of cancel.
    bool StoppedByUser() const { return m_bStoppedByUser; }
    // Stated where the run stops because the network as given cannot be
    // adjusted (no unknown point, refused observations, a singular matrix,
    // no datum, points not reached), after telling the user why: its report
    // of how far it came then goes in place. Any other stop (out of memory)
    // keeps the previous results.
    void StateShortReport() { m_bShortReport = true; }
    bool EndsWithShortReport() const { return m_bShortReport; }
    // A check of the run at pos of scope, or its last one: true (and
    // recorded) when the user confirms stopping at a press of cancel.
    bool StopWhenAsked(vemo::ProgressScope& scope, int pos);
    bool FinishOrStop(vemo::ProgressRun& run);

    // --- queries at the current state ---
    // Cofactor (i, j) of two coordinate unknowns, either order, rounded to
    // single precision; 0 for an index outside 0 .. g − 1.
    virtual double GetCofactor(int i, int j);
    // r: error equations plus conditions minus unknowns minus orientations.
    virtual int Redundancy() const;
    // Distance S (metres) and azimuth A (radians, [0, 2π)) from a to b at the
    // current coordinates of the record.
    void CalculateDistanceAzimuth(int a, int b, double& S, double& A);
    // Fills the current equation for a direction or azimuth or for a
    // distance (kind) from a to b at the current coordinates.
    void ComputeCoefficients(CLineKind kind, int a, int b, double& S, double& A);
    // The same at the given coordinates (metres, per point).
    void ComputeCoefficientsAt(const std::vector<double>& X, const std::vector<double>& Y,
                               CLineKind kind, int a, int b, double& S, double& A);
    // The equation ComputeCoefficients or ComputeCoefficientsAt formed last.
    CEquationRow CurrentEquation() const;
    // q = a'·Q·a of the current equation over the coordinate cofactors.
    double QuadraticForm();
    // Residuals v (arc seconds, single precision) of the directions of station
    // i in observation order, from the last linearisation point and the
    // solution, the orientation of the set taken out. Empty when the station
    // has no directions.
    void DirectionResiduals(int i, std::vector<float>& v);
    // Constant term (arc seconds) of direction j of a station whose first
    // direction is j0, with computed azimuths A and A0 (radians); the
    // misclosure is wrapped to (−π, π] so directions near north are right.
    double DirectionConstant(int j, int j0, double A, double A0) const;
    // True for a distance or azimuth held fixed (a condition, not an observation).
    bool IsFixedObservation(int j) const;
    // Weight of observed distance, azimuth or direction j under the rule's
    // weight (σ0²/σ², 1/σ² or 1); 0 for a fixed one.
    double ObservationWeight(int j) const;
    // Unknown points u of the record, and their coordinate unknowns g = 2u.
    int UnknownPoints() const;
    int CoordinateUnknowns() const;
    // Order of the normal matrix: n and the kept orientation unknowns.
    int MatrixOrder() const { return m_nUnknown + m_nOrientation; }
    // The unknown of direction set s's orientation (0-based set, in station
    // order); −1 when it is eliminated.
    int OrientationUnknown(int s) const;
    // The station of kept orientation unknown z.
    int OrientationStation(int z) const;
    // Angle wrapped to (−π, π].
    static double WrapAngle(double a);

    // --- read-only state ---
    CFormationCounts Counts() const;
    CPlaneRecord& Record() const { return m_record; }
    // x of the last solution, centimetres for coordinate unknowns.
    const std::vector<double>& Solution() const { return m_dSolution; }
    // [pll] while forming, then [pll] + w·x.
    double PVV() const { return m_dPVV; }
    // Normal-matrix storage: the profile with its n + 1 diagonal addresses,
    // overwritten by its factors once solved.
    const std::vector<double>& NormalMatrix() const { return m_dNormal; }
    const std::vector<int>& DiagonalAddresses() const { return m_nDiagAddress; }
    // The rows of the unknowns in the profile.
    const vemo::UnknownOrder& Unknowns() const { return m_order; }
    // Coordinates (metres) of the last linearisation point.
    const std::vector<double>& LinearX() const { return m_dLinearX; }
    const std::vector<double>& LinearY() const { return m_dLinearY; }
    bool KeepsSetRows() const { return m_bKeepSetRows; }
    const vemo::ProfileInverse& Cofactors() const { return m_fCofactor; }

protected:
    // --- steps of the formation (PlaneNormalEquations.cpp) ---
    void AccumulateObservation();
    void AccumulateNormal();
    void AddConstraintEquation(int column);
    void EliminateOrientation(int nDirections, double& sumP, double& sumPL);
    // Steps of NormalEquation: one station's equations, and the end of its
    // direction set. fixedAzimuth and fixedSide count the conditions formed.
    void FormStation(int i, int& fixedAzimuth, int& fixedSide);
    void FormDistanceOrAzimuth(int i, int j, int& fixedAzimuth, int& fixedSide);
    // Steps of CountObservations: the sides the order of the unknown points
    // follows, and the unknowns that share equations.
    OrderingGraph OrderingSides() const;
    void CoupleUnknowns(vemo::ProfileCoupling& coupling) const;
    // Element (i, j) of the stored normal matrix, unknowns in either order.
    double& NormalAt(int i, int j);
    void CloseDirectionSet(int nL, double& sumP, double& sumPL);
    // The kept orientation z of the set in the set arrays: its row of the
    // normal equations, −c' and [p], and its term −[pl] of w.
    void AddOrientation(int z, int nDirections, double sumP, double sumPL);

    // --- orientation unknowns and the row order (PlaneUnknownRows.cpp) ---
    // Decides which direction sets keep their orientation and numbers them.
    void AssignOrientations();
    // The rows of every unknown: the unknown points in points' order, each
    // kept orientation after the last point of its set, the conditions last.
    vemo::UnknownOrder RowOrder(const std::vector<int>& points) const;
    // The points' order and its reverse, whichever makes the smaller
    // profile, into m_order and m_nDiagAddress; false when neither fits.
    bool ChooseRowOrder(std::vector<int> points);
    // Qzx(s, x) of direction set s and coordinate unknown x (0 outside the
    // set): from the cofactors for a kept orientation, else from the set's
    // row once the orientation cofactors were computed.
    float OrientationCofactor(int s, int x) const;
    // 0, after a message naming them, when two points joined by an
    // observation have the same coordinates.
    int CheckCoincidentPoints();

    // --- data ---
    CPlaneRecord& m_record;
    vemo::Progress& m_progress;
    CFormationRule m_rule;
    int m_nIndex[4] = {-1, -1, -1, -1};  // unknowns of the current equation, negative for known
    int m_nFixedAzimuth = 0;
    int m_nAzimuth = 0;
    int m_nFixedSide = 0;
    int m_nDistance = 0;               // observed distances formed
    int m_nDirection = 0;              // directions formed
    int m_nStation = 0;                // stations with at least one direction
    int m_nUnknown = 0;                // n
    std::vector<double> m_dNormal;     // profile storage, overwritten by its factors
    std::vector<double> m_dRightSide;  // w = Σ p·a·l
    bool m_bStoppedByUser = false;
    bool m_bShortReport = false;
    std::vector<double> m_dSolution;   // x, centimetres for coordinate unknowns
    double m_dCoef[4] = {0, 0, 0, 0};  // current equation, in the order of m_nIndex
    double m_dL = 0.0;                 // constant term, computed minus observed
    double m_dPVV = 0.0;               // [pll] while forming, then [pll] + w·x
    double m_dWeight = 0.0;            // weight of the current equation
    int m_nEquation = 0;               // error equations formed, fixed ones included
    std::vector<int> m_nSetPoint;      // current direction set: station, then its targets
    // p-weighted coefficient sums of the set, with [p] and [pl] held in double
    // precision: single-precision sums would blur the exact rank defect of a
    // network without datum, which the pivot test must see.
    std::vector<double> m_dSetCoefX, m_dSetCoefY;
    // N⁻¹ from the factors in m_dNormal; Qxx is its leading g × g block, read
    // in single precision through GetCofactor. Holds the profile's elements and
    // computes any other on demand.
    vemo::ProfileInverse m_fCofactor;
    std::vector<float> m_fSetWeight;  // 1/[p] per direction set
    // Row s of every set, with its orientation cofactors Qzx; kept only when
    // the rule's number of sets is not exceeded.
    CDirectionSetRows m_setRows;
    bool m_bKeepSetRows = false;
    std::vector<float> m_fSetQzz;  // orientation cofactor Qzz per set
    int m_nDirectionSet = 0;
    // Per direction set: its station, and its kept orientation unknown (−1
    // when eliminated); empty until the observations are counted.
    std::vector<int> m_nSetStation, m_nSetOrientation;
    int m_nOrientation = 0;           // orientation unknowns kept
    std::vector<int> m_nDiagAddress;  // MatrixOrder() + 1 diagonal addresses of the profile
    vemo::UnknownOrder m_order;       // the rows of the unknowns
    // Per observation: an azimuth or distance held fixed, decided by
    // CheckReciprocalDistances before any reciprocal pair is merged.
    std::vector<char> m_bFixedBeforeMerge;
    // Coordinates (metres) of the last linearisation point, kept when the
    // iteration ends so that the direction residuals are formed from the
    // point the last solution belongs to.
    std::vector<double> m_dLinearX, m_dLinearY;
};

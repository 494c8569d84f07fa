// The least-squares engine of plane control networks: directions (with an
// orientation unknown per station, eliminated while forming), distances
// (reciprocal pairs merged) and azimuths between the points of the record
// it is handed; fixed azimuths and fixed sides enter as condition
// equations. The engine iterates until the coordinate corrections are small,
// computes the cofactors and precision figures and writes the report .ou2,
// the coordinate file .cor, the network-graph file .map and the optional
// answer, break-through and stake files.
//
// Units: coordinates in metres in the record (X north, Y east); coordinate
// unknowns in centimetres; angles in radians; angular residuals and sigmas in
// arc seconds; distance residuals and sigmas in centimetres.
//
// Unknowns (0-based, n = m_nUnknown, u unknown points, g = 2u): X and Y of each
// unknown point in point order (2(p − m_nKnown), +1); then one condition
// unknown per fixed azimuth; then one per fixed side. The normal matrix is
// held in profile storage (ProfileMatrix.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "vemowin/adjust/plane/DirectionSetRows.h"
#include "vemowin/adjust/solver/ProfileInverse.h"
#include "vemowin/data/NetworkFiles.h"

namespace vemo {
class Progress;
}
class CPlaneRecord;

// The unit-weight standard deviations of a finished adjustment (arc
// seconds): the listings' value, from [pll] + w·x, which the .map, the
// answer file and the break-through file use, and the report's, from the
// residuals of the listings.
struct CPlaneSigma0 {
    float listing = 0.0f;
    float report = 0.0f;
};

// Count, sum and extremes of the redundancy numbers of one listing, each
// extreme with the observation and the station it belongs to (−1 for none).
struct CRedundancyStats {
    int count = 0;
    double sum = 0.0, min = 0.0, max = 0.0;
    int minObs = -1, minStation = -1, maxObs = -1, maxStation = -1;

    void Add(double r, int obs, int station) {
        if (count == 0 || r < min) min = r, minObs = obs, minStation = station;
        if (count == 0 || r > max) max = r, maxObs = obs, maxStation = station;
        sum += r;
        ++count;
    }
};

// Precision of an unknown point under the report's σ0.
struct CPointPrecision {
    double mx = 0, my = 0, mp = 0;  // centimetres
    double e = 0, f = 0;            // semi-axes of the error ellipse, centimetres
    double t = 0;                   // azimuth of the major semi-axis, radians
};

// Rows of the observation listings in listing order (station by station, each
// station's observations in file order).
struct CDirectionRow {
    int station = 0, obs = 0;
    float v = 0.0f;           // residual, arc seconds
    double result = 0.0;      // adjusted direction, radians
    double redundancy = 0.0;  // 0 when no redundancy numbers were computed
};
struct CDistanceRow {
    int station = 0, obs = 0;
    double v = 0.0;           // residual, centimetres (0 for a fixed side)
    double adjusted = 0.0;    // metres
    double redundancy = 0.0;  // 0 for a fixed side, which is a condition
};
struct CAzimuthRow {
    int station = 0, obs = 0;
    double v = 0.0;         // residual, arc seconds (0 for a fixed azimuth)
    double adjusted = 0.0;  // radians
};

// The side listing under one σ0: every side with one unknown end, listed
// under its station once.
struct CSideRow {
    int from = 0, to = 0;
    double a = 0, ma = 0;        // azimuth (radians), its standard error (arc seconds)
    double s = 0, ms = 0;        // length (metres), its standard error (centimetres)
    double e = 0, f = 0, t = 0;  // relative ellipse: semi-axes (cm), azimuth (radians)
    double n = 0;                // relative precision S/MS
};
struct CSideListing {
    std::vector<CSideRow> rows;
    int weakest = -1;  // the first row with the smallest S/MS; −1 when there is none
};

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
};

// The last equation ComputeCoefficients(At) formed: the unknowns it touches
// (negative for a known point's coordinate) and their coefficients.
struct CEquationRow {
    int index[4] = {-1, -1, -1, -1};
    double coef[4] = {0, 0, 0, 0};
};

class CVarianceComponentAdjust;
class CGrossErrorAdjust;

class CPlaneAdjust {
public:
    static constexpr double kRho = 206264.806223;  // arc seconds per radian
    // A distance or azimuth whose sigma is not above this is held fixed.
    static constexpr double kFixedSigma = 0.01;
    // Direction sets up to which redundancy numbers are computed.
    static constexpr int kMaxRedundancySets = 300;
    // Caption of the engine's message boxes.
    static constexpr const char* kCaption = "平面网平差 VEMO-PLORIN";

    // Adjusts record, writing the adjusted coordinates into it; opens the
    // report "<net>.ou2" of files. The decimals of printed coordinates, the
    // iteration limit, the angle unit and the unit-weight type come from
    // settings. nMode 1 adds the stake handover sheet at the end of a
    // successful run. Every phase of the run shows its progress on progress;
    // progress and record must outlive the engine.
    CPlaneAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                 const vemo::CVemowinSettings& settings, vemo::Progress& progress, int nMode = 0);
    // The formation core alone on record, under rule: opens no report;
    // Adjust() does nothing. The caller drives CheckReciprocalDistances,
    // CountObservations, AllocateArrays, NormalEquation, SolveNormalEquation,
    // SolveCorrections and the cofactors itself.
    CPlaneAdjust(CPlaneRecord& record, const vemo::CVemowinSettings& settings,
                 vemo::Progress& progress, const CFormationRule& rule);
    virtual ~CPlaneAdjust();
    CPlaneAdjust(const CPlaneAdjust&) = delete;
    CPlaneAdjust& operator=(const CPlaneAdjust&) = delete;

    // The whole adjustment; 1 when the results were written, 0 when it stopped.
    virtual int Adjust();

    // --- the formation core, step by step (PlaneAdjust.cpp, PlaneNormalEquations.cpp) ---
    int CheckReciprocalDistances();
    // Refuses (with a message naming the points) observations the formation
    // cannot use: a direction without a positive sigma, a distance that is
    // not above 0, an observation of a point from itself. 0 when refused.
    int CheckObservations();
    int CountObservations();
    int AllocateArrays();
    virtual int NormalEquation();
    // Factorises the normal matrix in place; 0 after telling the user when a
    // pivot shows the normal equations to be singular.
    virtual int SolveNormalEquation();
    // b := N⁻¹·b from the factors; first is the 1-based row from which b may
    // be non-zero.
    virtual void BackSubstitute(std::vector<double>& b, int first);
    // The corrections x = −N⁻¹·w of the last formation into Solution().
    void SolveCorrections();
    // Adds Solution() (centimetres) to the coordinates of the unknown points.
    void UpdateCoordinates();
    // N⁻¹ inside the profile; with mayStop the user may stop between rows
    // (0 then). Leaves Solution() as it was.
    int ComputeCofactorMatrix(bool mayStop = true);

    // --- queries at the current state ---
    // Cofactor (i, j) of two coordinate unknowns, either order, rounded to
    // single precision; 0 for an index outside 0 .. g − 1.
    virtual double GetCofactor(int i, int j);
    // r: error equations plus conditions minus unknowns minus orientations.
    virtual int Redundancy() const;
    double GetMeanRedundancy();
    int GetObservationCount();
    virtual void ComputeErrorEllipse(double Qxx, double Qxy, double Qyy, double& E, double& F,
                                     double& T);
    // Side a→b: azimuth A (radians) and its standard error MA (arc seconds),
    // length S (metres) and MS (centimetres), relative ellipse E, F (cm), T
    // (radians), under the σ0 in force (Sigma0InForce).
    void ComputeSidePrecision(int a, int b, double& A, double& MA, double& S, double& MS, double& E,
                              double& F, double& T);
    // ComputeSidePrecision under the unit-weight standard deviation s0 (arc
    // seconds) instead of the σ0 in force.
    void ComputeSidePrecisionUnder(double s0, int a, int b, double& A, double& MA, double& S,
                                   double& MS, double& E, double& F, double& T);
    // Distance S (metres) and azimuth A (radians, [0, 2π)) from a to b at the
    // current coordinates of the record.
    void CalculateDistanceAzimuth(int a, int b, double& S, double& A);
    // The equation ComputeCoefficients or ComputeCoefficientsAt formed last.
    CEquationRow CurrentEquation() const;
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
    // Angle wrapped to (−π, π].
    static double WrapAngle(double a);

    // --- read-only state and results ---
    CFormationCounts Counts() const;
    // x of the last solution, centimetres for coordinate unknowns.
    const std::vector<double>& Solution() const { return m_dSolution; }
    // [pll] while forming, then [pll] + w·x.
    double PVV() const { return m_dPVV; }
    // Σ p·v·v of the listings (arc seconds and centimetres).
    double ReportPVV() const { return m_dReportPVV; }
    // σ0 (arc seconds) of the report's precision figures.
    float ReportSigma0() const { return m_fReportSigma0; }
    // Both values of σ0 once ComputeResults has run.
    CPlaneSigma0 Sigma0() const { return {m_fListingSigma0, m_fReportSigma0}; }
    // σ0 (arc seconds) of ComputeSidePrecision and ComputeErrorEllipse: the
    // report's while ComputeResults forms its figures, then the listings'.
    float Sigma0InForce() const { return m_fSigma0; }
    void SetSigma0InForce(float s0) { m_fSigma0 = s0; }
    // The record, the files and the options the engine was handed.
    CPlaneRecord& Record() const { return m_record; }
    const CNetworkFiles& Files() const { return m_files; }
    const vemo::CVemowinSettings& Settings() const { return m_settings; }
    // True when the settings ask for the 400-gon angle unit.
    bool GonUnit() const;
    // Normal-matrix storage: the profile with its n + 1 diagonal addresses,
    // overwritten by its factors once solved.
    const std::vector<double>& NormalMatrix() const { return m_dNormal; }
    const std::vector<int>& DiagonalAddresses() const { return m_nDiagAddress; }
    // Coordinates (metres) of the last linearisation point.
    const std::vector<double>& LinearX() const { return m_dLinearX; }
    const std::vector<double>& LinearY() const { return m_dLinearY; }
    // Added to every printed coordinate (metres).
    double PrintOffsetX() const { return m_dPrintOffsetX; }
    double PrintOffsetY() const { return m_dPrintOffsetY; }
    // Redundancy numbers: computed (at most kMaxRedundancySets direction
    // sets), per direction in listing order, and the statistics of the
    // direction and the distance listing.
    bool HasRedundancyNumbers() const { return m_bRedundancy != 0; }
    bool KeepsSetRows() const { return m_bKeepSetRows; }
    const std::vector<float>& DirectionRedundancy() const { return m_fDirRedundancy; }
    const CRedundancyStats& DirectionStats() const { return m_dirStats; }
    const CRedundancyStats& DistanceStats() const { return m_distStats; }
    const std::vector<CDirectionRow>& DirectionRows() const { return m_directionRows; }
    const std::vector<CDistanceRow>& DistanceRows() const { return m_distanceRows; }
    const std::vector<CAzimuthRow>& AzimuthRows() const { return m_azimuthRows; }
    const std::vector<CPointPrecision>& PointPrecision() const { return m_pointPrecision; }
    int WeakestPoint() const { return m_nWeakestPoint; }
    const CSideListing& ReportSides() const { return m_reportSides; }
    const vemo::ProfileInverse& Cofactors() const { return m_fCofactor; }

    // Writes the stake handover sheet "<net>.JZB" from the coordinates of
    // the record and the stakes listed in "<net>.PIN" (nMode 1 runs it at the
    // end of Adjust).
    void WriteStakeHandoverSheet();
    // "打开文件%s出错!" under the engine's caption.
    void OpenFileError(const std::string& path);

protected:
    // The analyses built on this formation core drive its steps and read
    // and set its solution state directly.
    friend class CVarianceComponentAdjust;
    friend class CGrossErrorAdjust;

    // Steps of Adjust: the iteration with its prompt, the cofactors inside
    // the profile with their cancel button, and the result files. 0 stops the
    // run.
    int Iterate();
    // Applies the last solution and computes every figure the result files
    // print: the listings' residuals and redundancy numbers, [pvv] of the
    // report, both values of σ0, point and side precision. The σ0 in force is
    // left at the listings' value, which the answer and break-through files use.
    void ComputeResults();
    int WriteResultFiles();

    // --- error and normal equations (PlaneNormalEquations.cpp) ---
    // Fills m_dCoef and m_nIndex for a direction or azimuth (bDistance 0) or a
    // distance (bDistance 1) from a to b at the current coordinates.
    void ComputeCoefficients(int bDistance, int a, int b, double& S, double& A);
    // The same at the given coordinates (metres, per point).
    void ComputeCoefficientsAt(const std::vector<double>& X, const std::vector<double>& Y,
                               int bDistance, int a, int b, double& S, double& A);
    void AccumulateObservation();
    void AccumulateNormal();
    void AddConstraintEquation(int column);
    void EliminateOrientation(int nDirections, double& sumP, double& sumPL);
    // Steps of NormalEquation: one station's equations, and the end of its
    // direction set. fixedAzimuth and fixedSide count the conditions formed.
    void FormStation(int i, int& fixedAzimuth, int& fixedSide);
    void FormDistanceOrAzimuth(int i, int j, int& fixedAzimuth, int& fixedSide);
    // Step of CountObservations: the first columns of the condition rows.
    void ConditionFirstColumns(std::vector<int>& firstColumn);
    void CloseDirectionSet(int nL, double& sumP, double& sumPL);
    // 0, after a message naming them, when two points joined by an
    // observation have the same coordinates.
    int CheckCoincidentPoints();
    // Residuals v (arc seconds, single precision) of the directions of station
    // i in observation order, from the last linearisation point and
    // m_dSolution, the orientation of the set taken out. Empty when the
    // station has no directions.
    void DirectionResiduals(int i, std::vector<float>& v);

    // --- precision (PlanePrecision.cpp) ---
    double QuadraticForm();
    void GetRelativeCofactors(int a, int b, double& Qxx, double& Qxy, double& Qyy);
    // Point precision of every unknown point and the weakest point under s0
    // (arc seconds), into m_pointPrecision, m_nWeakestPoint and the means.
    void ComputePointPrecision(double s0);
    // The side listing under s0 (arc seconds) at the current coordinates.
    CSideListing ComputeSides(double s0);
    int ComputeVarianceComponents();
    int ComputeRedundancyNumbers();
    // σ0 in force, of the listings: sqrt(m_dPVV/r) with the a-posteriori unit
    // weight and r > 0, else the first group's direction sigma (arc seconds).
    void SetListingSigma0();
    // σ0 in force, of the report's precision figures: sqrt(m_dReportPVV/r) with the
    // a-posteriori unit weight and r > 0, else the first group's direction
    // sigma. m_dReportPVV must be summed in arc seconds (and centimetres)
    // under either angle unit.
    void SetReportSigma0();

    // --- report .ou2 (PlaneReport*.cpp) ---
    void WriteApproximateCoordinates();
    void WriteResults();
    void WriteDirections();
    void WriteDistances();
    void WriteAzimuths();
    void WriteCoordinates();
    // The side listing and its weakest side: the report's (report σ0) or the
    // .map's (listing σ0).
    void WriteWeakestSides(const CSideListing& sides);
    virtual void WriteUnitWeight();
    // Sections of WriteResults: each listing with its title and redundancy
    // lines, the coordinates with their means and the weakest point, the
    // sides, and the network overview.
    void WriteDirectionSection();
    void WriteDistanceSection();
    void WriteAzimuthSection();
    void WriteCoordinateSection();
    void WriteSideSection();
    void WriteSummarySection();
    // Point p's line in the coordinate section: name, X, Y, and for an
    // unknown point its precision.
    void WritePointLine(int p);
    // Column titles of the side listing in the report's angle unit.
    void WriteSideHeader();
    void WriteSide(const CSideRow& side, const char* format);

    // --- result files (PlaneResultFiles.cpp, InformationRequest.cpp) ---
    // Writes "<net>.cor"; 0 when the file could not be written.
    int WriteCoordinateFile();
    // Closes the report, then writes and closes "<net>.map". 0 when either file
    // could not be written (the user has been told); Adjust must then stop
    // without "平差完毕!".
    int WriteMapFile();
    // Answers "<net>.IFI" when it exists, relative precision under the
    // listings' σ0 of sigma; 0 when a file could not be read
    // or written (the user was told).
    int WriteInformationFile(const CPlaneSigma0& sigma);

    // --- data (declaration order of the engine's data model) ---
    CPlaneRecord& m_record;
    const CNetworkFiles m_files;
    const vemo::CVemowinSettings m_settings;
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
    std::vector<double> m_dSolution;   // x, centimetres for coordinate unknowns
    double m_dCoef[4] = {0, 0, 0, 0};  // current equation, in the order of m_nIndex
    double m_dL = 0.0;                 // constant term, computed minus observed
    double m_dPVV = 0.0;               // [pll] while forming, then [pll] + w·x
    double m_dReportPVV = 0.0;         // Σ p·v·v of the listings
    double m_dWeight = 0.0;            // weight of the current equation
    int m_nEquation = 0;               // error equations formed, fixed ones included
    std::vector<int> m_nSetPoint;      // current direction set: station, then its targets
    // p-weighted coefficient sums of the set, with [p] and [pl] held in double
    // precision: single-precision sums would blur the exact rank defect of a
    // network without datum, which the pivot test must see.
    std::vector<double> m_fSetCoefX, m_fSetCoefY;
    std::unique_ptr<vemo::CTextWriter> m_pReport;  // the .ou2, later the .map
    // N⁻¹ from the factors in m_dNormal; Qxx is its leading g × g block, read
    // in single precision through GetCofactor. Holds the profile's elements and
    // computes any other on demand.
    vemo::ProfileInverse m_fCofactor;
    int m_nMode = 0;
    int m_bRedundancy = 0;                // 1 when at most 300 direction sets were formed
    std::vector<float> m_fDirRedundancy;  // per direction in listing order
    std::vector<float> m_fSetWeight;      // 1/[p] per direction set
    // Row s of every set, with its orientation cofactors Qzx; kept only when
    // the rule's number of sets is not exceeded.
    CDirectionSetRows m_setRows;
    bool m_bKeepSetRows = false;
    std::vector<float> m_fSetQzz;  // orientation cofactor Qzz per set
    int m_nDirectionSet = 0;
    // Redundancy numbers of the direction and the distance listing.
    CRedundancyStats m_dirStats, m_distStats;
    double m_dMeanMX = 0.0, m_dMeanMY = 0.0, m_dMeanMP = 0.0;  // centimetres
    int m_nDecimal = 4;
    // Added to every coordinate the result files print (metres): a record
    // that holds its coordinates reduced by a mean prints them unreduced.
    double m_dPrintOffsetX = 0.0, m_dPrintOffsetY = 0.0;
    // The network overview lists the a-priori precision of every group.
    bool m_bListGroupPrecision = true;
    std::vector<int> m_nDiagAddress;  // n + 1 diagonal addresses of the profile
    // Per observation: an azimuth or distance held fixed, decided by
    // CheckReciprocalDistances before any reciprocal pair is merged.
    std::vector<char> m_bFixedBeforeMerge;

    // Coordinates (metres) of the last linearisation point, kept when the
    // iteration ends so that the direction residuals are formed from the
    // point the last solution belongs to.
    std::vector<double> m_dLinearX, m_dLinearY;

    // --- results (ComputeResults, PlaneResults.cpp), read by the writers ---
    // σ0 (arc seconds) of the listings, from m_dPVV, and of the report, from
    // m_dReportPVV.
    float m_fListingSigma0 = 0.0f, m_fReportSigma0 = 0.0f;
    float m_fSigma0 = 0.0f;  // σ0 in force, arc seconds
    std::vector<CDirectionRow> m_directionRows;
    std::vector<CDistanceRow> m_distanceRows;
    std::vector<CAzimuthRow> m_azimuthRows;
    std::vector<CPointPrecision> m_pointPrecision;  // per point, zero for a known point
    int m_nWeakestPoint = -1;  // first unknown point with the largest MP, −1 for none
    CSideListing m_reportSides, m_mapSides;

private:
    // Steps of ComputeResults.
    void ComputeDirectionRows();
    void ComputeDistanceRows();
    void ComputeAzimuthRows();
};

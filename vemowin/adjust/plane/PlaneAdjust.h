// The least-squares engine of plane control networks on the formation core
// (PlaneFormation.h): it iterates until the coordinate corrections are
// small, computes the cofactors and precision figures and writes the report
// .ou2, the coordinate file .cor, the network-graph file .map and the
// optional answer, break-through and stake files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "vemowin/adjust/plane/PlaneFormation.h"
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
// The formats of a known and of an unknown point's coordinate line.
struct CPointLineFormats {
    std::string known, unknown;
};

class CPlaneAdjust : public CPlaneFormation {
public:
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

    // The whole adjustment (RunAdjustment), then its result files settled on
    // the way out (SettleResultFiles); 1 when the results were written, 0
    // when it stopped. What it throws leaves the previous results as they
    // were: the files the run wrote go with their writers.
    int Adjust();

    // --- steps of Adjust, open to the analyses built on the formation ---
    // The passes with the prompt under the settings' iteration limit; the
    // solution of the last pass stays unapplied (ComputeResults applies it).
    // 0 when cancelled or the equations are singular.
    int Iterate();
    // The orientation cofactor products and the redundancy numbers of the
    // directions after the cofactors; 0 when memory ran out.
    int ComputeRedundancy();
    // Applies the last solution and computes every figure the result files
    // print: the listings' residuals and redundancy numbers, [pvv] of the
    // report, both values of σ0, point and side precision. The σ0 in force is
    // left at the listings' value, which the answer and break-through files use.
    void ComputeResults();
    // Point precision of every unknown point and the weakest point under s0
    // (arc seconds), into PointPrecision() and WeakestPoint().
    void ComputePointPrecision(double s0);
    // The side listing under s0 (arc seconds) at the current coordinates.
    CSideListing ComputeSides(double s0);

    // --- queries at the current state ---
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

    // --- results ---
    // Σ p·v·v of the listings (arc seconds and centimetres).
    double ReportPVV() const { return m_dReportPVV; }
    // σ0 (arc seconds) of the report's precision figures.
    float ReportSigma0() const { return m_fReportSigma0; }
    // Both values of σ0 once ComputeResults has run.
    CPlaneSigma0 Sigma0() const { return {m_fListingSigma0, m_fReportSigma0}; }
    // σ0 (arc seconds) of ComputeSidePrecision and ComputeErrorEllipse: the
    // report's while ComputeResults forms its figures, then the listings'.
    void SetSigma0InForce(float s0) { m_fSigma0 = s0; }
    // The files the engine was handed.
    const CNetworkFiles& Files() const { return m_files; }
    // True when the settings ask for the 400-gon angle unit.
    bool GonUnit() const;
    // Added to every printed coordinate (metres).
    double PrintOffsetX() const { return m_dPrintOffsetX; }
    double PrintOffsetY() const { return m_dPrintOffsetY; }
    // Redundancy numbers: computed (up to the formation rule's
    // maxRedundancySets direction sets), per direction in listing order,
    // and the statistics of the direction and the distance listing.
    bool HasRedundancyNumbers() const { return m_bRedundancy != 0; }
    const std::vector<float>& DirectionRedundancy() const { return m_fDirRedundancy; }
    const CRedundancyStats& DirectionStats() const { return m_dirStats; }
    const CRedundancyStats& DistanceStats() const { return m_distStats; }
    const std::vector<CDirectionRow>& DirectionRows() const { return m_directionRows; }
    const std::vector<CDistanceRow>& DistanceRows() const { return m_distanceRows; }
    const std::vector<CAzimuthRow>& AzimuthRows() const { return m_azimuthRows; }
    const std::vector<CPointPrecision>& PointPrecision() const { return m_pointPrecision; }
    int WeakestPoint() const { return m_nWeakestPoint; }
    const CSideListing& ReportSides() const { return m_reportSides; }

    // Writes the stake handover sheet "<net>.JZB" from the coordinates of
    // the record and the stakes listed in "<net>.PIN" (nMode 1 runs it at the
    // end of Adjust).
    void WriteStakeHandoverSheet();
    // "打开文件%s出错!" under the engine's caption.
    void OpenFileError(const std::string& path);

protected:
    // The adjustment up to its result files; 1 when they were written.
    virtual int RunAdjustment();
    // Does with the report what the run's end means (RunOutcome.h): a short
    // report goes in place with the previous .cor and .map gone, anything
    // still open is dropped.
    void SettleResultFiles();
    // The cofactors inside the profile with their cancel button, and the
    // result files; 0 stops the run.
    int WriteResultFiles();

    // --- precision (PlanePrecision.cpp) ---
    void GetRelativeCofactors(int a, int b, double& Qxx, double& Qxy, double& Qyy);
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
    void WritePointLine(int p, const CPointLineFormats& formats);
    CPointLineFormats PointLineFormats() const;
    // Column titles of the side listing in the report's angle unit.
    void WriteSideHeader();
    void WriteSide(const CSideRow& side, const char* format);

    // --- result files (PlaneResultFiles.cpp, InformationRequest.cpp) ---
    // Writes "<net>.cor" as a member of the run's result set; 0 when the
    // file could not be written (the run's files are then dropped).
    int WriteCoordinateFile();
    // A result file could not be written: the report and every file of the
    // set go, so the previous run's set stays as it was. 0.
    int DropResultFiles();
    // Closes the report, then writes and closes "<net>.map", and puts the
    // set (report, .cor, .map) in place together. 0 when a file could not be
    // written or put in place (the user has been told; the previous run's
    // set is then whole when the writing failed); Adjust must then stop
    // without "平差完毕!".
    int WriteMapFile();
    // The .map repeats the report's observation listings. Opened before the
    // report with its head and point lines (StartMapFile), it takes each
    // listing as the report formats it (WriteMapListing), so the listings are
    // formatted once; WriteMapFile adds what is left and puts it in place.
    // When it cannot be opened early, WriteMapFile writes it whole as before.
    void StartMapFile();
    enum MapListing { kMapDirections, kMapDistances, kMapAzimuths, kMapListings };
    void WriteMapListing(MapListing listing);
    void WriteListing(MapListing listing);
    // Writes into the .map alone the listings before end it does not hold yet.
    void CatchUpMapListings(int end);
    // The .map with its head and point lines; null when it cannot be opened
    // (told when tell is set).
    std::unique_ptr<vemo::CTextWriter> OpenMapWithPoints(bool tell = false);
    // Drops a .map started beside the report (a run that stops before
    // WriteMapFile leaves none).
    void DiscardStartedMap();
    // Answers "<net>.IFI" when it exists, relative precision under the
    // listings' σ0 of sigma; 0 when a file could not be read
    // or written (the user was told).
    int WriteInformationFile(const CPlaneSigma0& sigma);

    // --- data ---
    const CNetworkFiles m_files;
    const vemo::CVemowinSettings m_settings;
    double m_dReportPVV = 0.0;                     // Σ p·v·v of the listings
    std::unique_ptr<vemo::CTextWriter> m_pReport;  // the .ou2, later the .map
    std::unique_ptr<vemo::CTextWriter> m_pMap;     // the .map while the report is written
    vemo::CResultSet m_results;                    // the report, .cor and .map, written
    int m_nMapListings = 0;                        // listings the .map holds, in its order
    int m_nMode = 0;
    int m_bRedundancy = 0;                // 1 when at most 300 direction sets were formed
    std::vector<float> m_fDirRedundancy;  // per direction in listing order
    // Redundancy numbers of the direction and the distance listing.
    CRedundancyStats m_dirStats, m_distStats;
    double m_dMeanMX = 0.0, m_dMeanMY = 0.0, m_dMeanMP = 0.0;  // centimetres
    int m_nDecimal = 4;
    // Added to every coordinate the result files print (metres): a record
    // that holds its coordinates reduced by a mean prints them unreduced.
    double m_dPrintOffsetX = 0.0, m_dPrintOffsetY = 0.0;
    // The network overview lists the a-priori precision of every group.
    bool m_bListGroupPrecision = true;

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

// Variance-component estimation of a plane network: one variance factor per
// observation kind and precision group (directions of group g are component
// 2g − 2, its distances 2g − 1, 0-based). The network is adjusted on the plane
// engine's formation with weights 1/σ² (fixed below 0.001), each component's
// ratio c = [pvv] / [r] of its weighted residual squares to its redundancy
// numbers is formed, the a-priori sigmas are rescaled by √c and the network
// is adjusted again, until every ratio is within 0.001 of 1 or 15 cycles have
// run (iterated Helmert estimation). Results: the report "<net>.ouf", the
// trace "XYZ.dat" in the data folder and the re-weighted observation file
// "<net>f.in2".
//
// Units as in the plane engine: coordinates in metres, unknowns in
// centimetres, angular residuals and sigmas in arc seconds, distance
// residuals and sigmas in centimetres.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"

namespace vemo {
class Progress;
}

// How one cycle of rescaling and adjusting ended.
enum class CCycleOutcome { Converged, NotConverged, Failed };

// One component's figures from the last estimate.
struct CComponent {
    double pvv = 0.0;         // [pvv], arc seconds² or centimetres² times weight
    double redundancy = 0.0;  // [r]
    int count = 0;            // observations in the component
    double c = 1.0;           // estimate [pvv]/[r]; 1 when not estimable
    bool estimable = false;   // [r] > 0 and c positive and finite
};

// A listed observation row of the report.
struct CVarianceRow {
    int station = 0, obs = 0;
    double v = 0.0;           // residual: arc seconds or centimetres
    double adjusted = 0.0;    // radians (direction, azimuth) or metres (distance)
    double redundancy = 0.0;  // 0 for fixed observations and azimuths
    int component = -1;       // 0-based; −1 when in no component
};

class CVarianceComponentAdjust {
public:
    static constexpr int kMaxPasses = 20;   // passes of the first adjustment
    static constexpr int kCyclePasses = 7;  // passes of every later cycle
    static constexpr int kMaxCycles = 15;   // estimates after the first
    static constexpr double kConverged = 0.001;
    static constexpr const char* kCaption = "平面网平差 VEMO-PLORIN";

    // Opens "<net>.ouf" and "XYZ.dat" in the data folder of files, writes
    // the approximate coordinates of record and sets up the formation on it;
    // the iteration limit and the angle unit come from settings. m_bReady
    // tells whether the run can go on (the user has been told why not).
    // record and progress must outlive the engine.
    CVarianceComponentAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                             const vemo::CVemowinSettings& settings, vemo::Progress& progress);
    virtual ~CVarianceComponentAdjust();
    CVarianceComponentAdjust(const CVarianceComponentAdjust&) = delete;
    CVarianceComponentAdjust& operator=(const CVarianceComponentAdjust&) = delete;

    // The whole run (Estimate), then its result files settled on the way
    // out (SettleResultFiles); 1 when the report was written, 0 when it
    // stopped. What it throws leaves the previous results as they were.
    int EstimateVarianceComponents();

    // --- steps (VarianceComponentAdjust.cpp) ---
    // Adjustment passes from the current coordinates, each solution added at
    // once. With prompt, the user is asked to go on when the largest
    // correction stays above the limit.
    CIterationEnd AdjustPasses(int maxPasses, bool prompt);
    // Cofactors, orientation products and redundancy numbers after the passes.
    int ComputeResidualMatrices();
    // The sigmas rescaled by √c of every estimable component, the coordinates
    // set back and the network adjusted again; Failed when the equations
    // could not be solved.
    CCycleOutcome IterateComponents();

    // --- estimate (VarianceComponentEstimate.cpp) ---
    // Component of observation j (0-based), −1 for group 0 or a fixed one.
    int ComponentOf(int j) const;
    // Residuals and redundancy numbers of every observation, [pvv], [r] and c
    // of every component, appended to the trace; 1 when converged.
    int EstimateComponents();
    // The figures the report prints: rows, σ0, point and side precision.
    void ComputeResults();

    // --- files (VarianceComponentReport.cpp, VarianceComponentFiles.cpp) ---
    void WriteApproximateCoordinates();
    void WriteResults();
    void WriteDirections();
    void WriteDistances();
    void WriteAzimuths();
    void WriteCoordinates();
    void WriteWeakestSides();
    void WriteUnitWeight();
    void WriteComponents();
    void WriteTrace();
    // "<net>f.in2" as a member of results; 0 (after the message) when it
    // could not be written.
    int WriteReweightedObservations(vemo::CResultSet& results);

    // r of the report: equations plus conditions minus unknowns and orientations.
    int Redundancy() const;
    // True when the settings ask for the 400-gon angle unit.
    bool GonUnit() const;
    // True when at least one component could be estimated.
    bool AnyEstimated() const;
    // When no component could be estimated, tells the user why (the report
    // marks each one) and returns true.
    bool TellWhenNothingEstimated() const;
    // The run up to its result files; 1 when they were written.
    int Estimate();
    // A short report goes in place with the trace of how far it came,
    // together or neither, and never beside another run's re-weighted
    // observations; anything still open is dropped (RunOutcome.h).
    void SettleResultFiles();

    CPlaneRecord& m_record;
    const CNetworkFiles m_files;
    const vemo::CVemowinSettings m_settings;
    vemo::Progress& m_progress;
    CPlaneAdjust m_core;  // formation and solver, weights 1/σ², fixed below 0.001
    int m_bReady = 0;
    std::unique_ptr<vemo::CTextWriter> m_pReport;  // "%s%s.ouf"
    std::unique_ptr<vemo::CTextWriter> m_pTrace;   // "XYZ.dat"
    std::vector<double> m_dKeptX, m_dKeptY;        // approximate coordinates, metres

    std::vector<CComponent> m_components;          // 2·m_nGroup
    std::vector<std::vector<double>> m_estimates;  // c of every component, per estimate made
    bool m_bConverged = false;

    // --- results (ComputeResults), read by the writers ---
    std::vector<CVarianceRow> m_directionRows, m_distanceRows, m_azimuthRows;
    double m_dReportPVV = 0.0;
    double m_dDirRedundancySum = 0.0, m_dDistRedundancySum = 0.0;
    std::vector<double> m_dEstSigma;  // per component: sigma of its last listed observation
    std::vector<double>
        m_dLastDistance;  // per distance component: its last listed distance, metres
    CSideListing m_sides;
    std::string m_strReportPath, m_strTracePath;
};

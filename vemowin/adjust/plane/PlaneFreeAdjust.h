// Adjustment of a free plane network: no known points, every point's X and Y
// unknown, and the datum the observations leave open (the translations, and
// the rotation and the scale where no azimuth or distance fixes them) set by
// the datum weights of the .XY0 file, so that the weighted corrections have
// no translation, rotation or scale part: G'·P·x = 0.
//
// The normal matrix is held whole, packed (element (i, j), i ≤ j, at
// j(j+1)/2 + i); every pass factorises N + P·G'·G·P and solves x = −Q·w
// from the factors, and the last pass's N + P·G'·G·P is inverted into Q once
// the iteration ends: the cofactors are Q·N·Q, the pseudo-inverse of N with
// that datum.
//
// The formation, listings and result files are the plane engine's, run on
// the free record the engine is handed; every printed coordinate has the
// .XY0 mean added back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/solver/WorkTables.h"
#include "vemowin/data/ReadFree.h"

class CPlaneFreeAdjust : public CPlaneAdjust {
public:
    // Relative pivot tolerance of the inversion of N + datum term.
    static constexpr double kPivotTolerance = 1e-10;

    // Adjusts the free record, writing the adjusted (reduced) coordinates
    // into it; creates the report "<net>.ou2" of files. Options, progress
    // and nMode as for the plane engine.
    CPlaneFreeAdjust(CReadFree& record, const CNetworkFiles& files,
                     const vemo::CVemowinSettings& settings, vemo::Progress& progress,
                     int nMode = 0);
    ~CPlaneFreeAdjust() override;

    // The steps of Adjust before the iteration: the observations and the
    // datum checked, the counts, the storage. 0 after a message.
    int Prepare();

    // Rows of the datum term: the two translations, the rotation unless an
    // azimuth (observed or fixed) exists, the scale unless a distance
    // (observed or fixed) exists. Equal to the datum defect d. Valid once
    // the observations were counted (after CheckReciprocalDistances).
    int DatumRows() const;
    // The plane formation in packed full storage, then N + P·G'·G·P into
    // m_dDatumNormal. 0 when a work table cannot be had ("内存不足!").
    int NormalEquation() override;
    // Factorises m_dDatumNormal in place; 0 after a message when the system
    // is singular or ill-conditioned (no usable datum).
    int SolveNormalEquation() override;
    // b := (N + datum term)⁻¹·b from the factors.
    void BackSubstitute(std::vector<double>& b) override;

    double GetCofactor(int i, int j) override;
    // F from √|d − K|, so a cofactor block rounded just below rank one still
    // gives a real minor axis.
    void ComputeErrorEllipse(double Qxx, double Qxy, double Qyy, double& E, double& F,
                             double& T) override;
    // r + d: the datum defect is no redundancy.
    int Redundancy() const override;

protected:
    int RunAdjustment() override;
    // Q of the last pass into m_dDatumNormal, then m_fPackedCofactor = Q·N·Q.
    int ComputeCofactors();
    void WriteUnitWeight() override;

    // The approximate-coordinate block without banner (coordinates as held,
    // reduced by the mean); no command writes it.
    void WriteApproximateCoordinates();
    // "<net>.eli" → "<net>.elo" and "<net>.QXI" → "<net>.QXO" when the request
    // exists; 0 when a file could not be opened or written (the user was told).
    int WriteRelativeEllipseFile();
    int WriteCofactorFile();

    CReadFree& m_free;
    std::vector<double> m_dDatumNormal;  // N + datum term, its factors, at the end Q
    std::vector<double> m_dPivots;       // the pivots of the factors
    // Q·N·Q of all n unknowns in single precision, packed as m_dNormal.
    std::vector<float> m_fPackedCofactor;
    // P·G' of the last pass: the datum rows weighted by the datum weights.
    std::unique_ptr<CNumberTable> m_datumRows;

private:
    // Weighted points, their spread and one connected network; false after
    // a message.
    bool CheckDatum() const;
    int FinishFiles();
    // m_dDatumNormal += P·G'·G·P from m_datumRows.
    void AddDatumTerm();
    // m_dDatumNormal = (N + datum term)⁻¹ of the last pass, from its
    // factors; 0 after a message.
    int InvertDatumNormal();
    // Asked between blocks of rows (done of total): true stops the work.
    using DenseCheck = std::function<bool(size_t, size_t)>;
    // Runs a dense factorisation or inversion in a phase of its own (title)
    // that a press of cancel stops between blocks; 0 when it stopped or
    // failed (after the message, unless the user stopped it).
    int DensePhase(const char* title, const std::function<int(const DenseCheck&)>& work);
    void ReportSingular();
};

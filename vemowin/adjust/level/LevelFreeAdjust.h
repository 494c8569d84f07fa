// Adjustment of a free levelling network: every point is unknown and the
// datum is fixed by the datum weights g of the .h0 file, so that the weighted
// sum Σ g·x of the height corrections is zero. Writes the English layout of
// "<net>.ou1" and "<net>.lev".
//
// The normal equations are those of the constrained engine in its profile.
// They are solved with the point of the profile's last row held fixed (the
// leading rows of the profile, regular in a connected network), and the
// solution and cofactors
// are then moved onto the datum of the weights (S-transformation). For the
// one defect of a levelling network this gives exactly x = −M⁻¹·b and
// Q = M⁻¹·N·M⁻¹ with M = N + g·g'.
#pragma once

#include <string>
#include <vector>

#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/data/ReadLevelFree.h"

class CLevelFreeAdjust : public CLevelAdjust {
public:
    // Adjusts record as the constrained engine does its own.
    CLevelFreeAdjust(CReadLevelFree& record, const CNetworkFiles& files,
                     const vemo::CVemowinSettings& settings, vemo::Progress& progress);
    ~CLevelFreeAdjust() override = default;

    void WriteApproximateHeights() override;
    void WriteKnownHeights() override;
    void WriteAdjustedHeights() override;

    // The boxed height table "%s%s.GZB" from the point information "%s%s.GIN".
    void WriteHeightTable();
    // 1 when a section joins the two points in either direction (names
    // compared exactly).
    int FindSection(const std::string& first, const std::string& second) const;

protected:
    int RunAdjustment() override;

private:
    CReadLevelFree& m_free;

    // A datum the weights can fix: one connected network whose weights do
    // not sum to zero. Reports what is wrong.
    bool CheckDatum() const;
    // Factorises the normal equations with the point of the last row fixed,
    // then sets the solution and the change of datum; false when a pivot
    // fails.
    bool SolveOnDatum();
    int ComputeCofactors();
    int SectionsUsed() const;
};

// Stations that observe many points keep their direction sets' orientation
// as an unknown of the normal equations instead of eliminating it. The
// detail survey (PlaneNetwork.h) is held against the dense solution with an
// explicit orientation unknown per station, and against the same network
// with every orientation eliminated.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

using namespace planetest;

namespace {

// What one formation path computed on the detail survey.
struct Solved {
    std::vector<double> X, Y;            // adjusted coordinates, metres
    std::vector<std::vector<double>> Q;  // coordinate cofactors
    std::vector<float> redundancy;       // per direction, listing order
    std::vector<std::vector<float>> v;   // direction residuals per station
    double pvv = 0.0;
    int redundancyCount = 0;
    CFormationCounts counts;
};

class RadialSurveyTest : public ::testing::Test {
protected:
    vemo::FakePlatform fake;
    vemo::CVemowinSettings settings;
    CRead record;
    std::vector<double> X0, Y0;

    // Adjusts the detail survey with orientations kept above keptAbove
    // directions: passes until the corrections vanish, one more formation at
    // the adjusted point, then cofactors and redundancy numbers.
    Solved Adjust(int keptAbove) {
        LoadNetwork(DetailSurvey(true), record, 0.3);
        X0 = record.m_dX, Y0 = record.m_dY;
        CFormationRule rule;
        rule.orientationKeptAbove = keptAbove;
        CPlaneAdjust core(record, settings, vemo::SilentProgress(), rule);
        Solved s;
        EXPECT_EQ(core.CheckObservations(), 1);
        core.CheckReciprocalDistances();
        EXPECT_EQ(core.CountObservations(), 1);
        EXPECT_EQ(core.AllocateArrays(), 1);
        for (int pass = 0; pass < 6; ++pass) {
            EXPECT_EQ(core.NormalEquation(), 1);
            EXPECT_EQ(core.SolveNormalEquation(), 1);
            core.SolveCorrections();
            if (pass < 5) core.UpdateCoordinates();
        }
        core.FinishSolution();
        EXPECT_EQ(core.ComputeCofactorMatrix(false), 1);
        EXPECT_EQ(core.ComputeRedundancy(), 1);
        s.X = record.m_dX, s.Y = record.m_dY;
        const int g = core.CoordinateUnknowns();
        s.Q.assign(g, std::vector<double>(g));
        for (int i = 0; i < g; ++i)
            for (int k = 0; k < g; ++k) s.Q[i][k] = core.GetCofactor(i, k);
        s.redundancy = core.DirectionRedundancy();
        s.v.resize(record.m_nPoint);
        for (int i = 0; i < record.m_nPoint; ++i) core.DirectionResiduals(i, s.v[i]);
        s.pvv = core.PVV();
        s.redundancyCount = core.Redundancy();
        s.counts = core.Counts();
        return s;
    }
};

TEST_F(RadialSurveyTest, KeptOrientationsGiveTheDenseSolution) {
    const Solved kept = Adjust(CFormationRule{}.orientationKeptAbove);
    EXPECT_EQ(kept.counts.orientations, 2);  // S's and Q's sets; O1's is eliminated
    EXPECT_EQ(kept.counts.directionSets, 3);
    const DenseResult dense = DenseAdjust(record, X0, Y0);
    ASSERT_TRUE(dense.ok);
    for (int p = 0; p < record.m_nPoint; ++p) {
        EXPECT_NEAR(kept.X[p], dense.X[p], 1e-7) << p;
        EXPECT_NEAR(kept.Y[p], dense.Y[p], 1e-7) << p;
    }
    const size_t g = kept.Q.size();
    ASSERT_EQ(g, dense.Qxx.size());
    for (size_t i = 0; i < g; ++i)
        for (size_t k = 0; k < g; ++k)
            EXPECT_NEAR(kept.Q[i][k], dense.Qxx[i][k], 1e-6 * (1 + std::fabs(dense.Qxx[i][k])))
                << i << "," << k;
    EXPECT_EQ(kept.redundancyCount, dense.redundancy);
    EXPECT_NEAR(kept.pvv, dense.pvv, 1e-6 * (1 + dense.pvv));
    ASSERT_GE(kept.redundancy.size(), dense.dirRedundancy.size());
    for (size_t k = 0; k < dense.dirRedundancy.size(); ++k)
        EXPECT_NEAR(kept.redundancy[k], dense.dirRedundancy[k], 1e-4) << k;
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST_F(RadialSurveyTest, KeptAndEliminatedOrientationsAgree) {
    const Solved kept = Adjust(CFormationRule{}.orientationKeptAbove);
    const Solved eliminated = Adjust(INT_MAX);
    EXPECT_EQ(eliminated.counts.orientations, 0);
    EXPECT_EQ(kept.counts.unknowns, eliminated.counts.unknowns);
    EXPECT_EQ(kept.redundancyCount, eliminated.redundancyCount);
    for (int p = 0; p < record.m_nPoint; ++p) {
        EXPECT_NEAR(kept.X[p], eliminated.X[p], 1e-9) << p;
        EXPECT_NEAR(kept.Y[p], eliminated.Y[p], 1e-9) << p;
    }
    for (size_t i = 0; i < kept.Q.size(); ++i)
        for (size_t k = 0; k < kept.Q.size(); ++k)
            EXPECT_NEAR(kept.Q[i][k], eliminated.Q[i][k], 1e-6 * (1 + std::fabs(kept.Q[i][k])));
    EXPECT_NEAR(kept.pvv, eliminated.pvv, 1e-9 * (1 + kept.pvv));
    ASSERT_EQ(kept.redundancy.size(), eliminated.redundancy.size());
    for (size_t k = 0; k < kept.redundancy.size(); ++k)
        EXPECT_NEAR(kept.redundancy[k], eliminated.redundancy[k], 1e-5) << k;
    for (int i = 0; i < record.m_nPoint; ++i) {
        ASSERT_EQ(kept.v[i].size(), eliminated.v[i].size());
        for (size_t k = 0; k < kept.v[i].size(); ++k)
            EXPECT_NEAR(kept.v[i][k], eliminated.v[i][k], 1e-4) << i << "," << k;
    }
}

// The plane engine with every direction set's orientation eliminated.
class EliminatingAdjust : public CPlaneAdjust {
public:
    EliminatingAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                      const vemo::CVemowinSettings& settings)
        : CPlaneAdjust(record, files, settings, vemo::SilentProgress()) {
        m_rule.orientationKeptAbove = INT_MAX;
    }
};

// The file's text with the sign of every printed zero ("-0.00") blanked:
// the residual of an observation without redundancy is zero up to rounding,
// whose sign the two formations need not share.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream stream;
    stream << in.rdbuf();
    std::string text = stream.str();
    for (size_t at = text.find("-0."); at != std::string::npos; at = text.find("-0.", at + 1)) {
        size_t end = at + 3;
        while (end < text.size() && text[end] == '0') ++end;
        if (end == text.size() || !std::isdigit(static_cast<unsigned char>(text[end])))
            text[at] = ' ';
    }
    return text;
}

TEST_F(RadialSurveyTest, ResultFilesAreTheSameWhetherOrientationsAreKeptOrEliminated) {
    ScopedDataFolder kept{"net"}, eliminated{"net"};
    LoadNetwork(DetailSurvey(true), record, 0.3);
    CRead copy = record;
    {
        CPlaneAdjust engine(record, kept.Files(), settings, vemo::SilentProgress());
        ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
        EXPECT_EQ(engine.Counts().orientations, 2);
        EXPECT_TRUE(engine.HasRedundancyNumbers());
    }
    {
        EliminatingAdjust engine(copy, eliminated.Files(), settings);
        ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
        EXPECT_EQ(engine.Counts().orientations, 0);
    }
    for (const char* extension : {".ou2", ".cor", ".map"}) {
        SCOPED_TRACE(extension);
        const std::string a = FileText(kept.Files().Path(extension));
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, FileText(eliminated.Files().Path(extension)));
    }
}

}  // namespace

// The example plane network read from its .IN2 file: approximate
// coordinates from the file's rounded observations, and from observations
// recomputed exactly from its true coordinates on the same network.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

struct Truth {
    double x, y;
};

std::map<std::string, Truth> ReadTruth(const std::string& path) {
    std::map<std::string, Truth> truth;
    std::ifstream in(path);
    std::string name;
    Truth t;
    while (in >> name >> t.x >> t.y) truth[name] = t;
    return truth;
}

double Bearing(const Truth& a, const Truth& b) {
    const double t = std::atan2(b.y - a.y, b.x - a.x);
    return t < 0 ? t + 2 * M_PI : t;
}

// Replaces every observation by its value computed from the true
// coordinates, as the reader would have left it.
void MakeExact(CRead& r, const std::map<std::string, Truth>& truth) {
    for (int s = 0; s < r.m_nPoint; ++s) {
        if (!r.IsStation(s)) continue;
        const Truth& at = truth.at(r.m_strNames[s]);
        bool haveFirst = false;
        double first = 0;
        for (int j = r.m_nFirstObs[s]; j <= r.m_nLastObs[s]; ++j) {
            const Truth& to = truth.at(r.m_strNames[r.m_nTarget[j]]);
            if (r.m_cObsType[j] == 'S') {
                r.m_dObs[j] = std::hypot(to.x - at.x, to.y - at.y);
            } else if (r.m_cObsType[j] == 'A') {
                r.m_dObs[j] = Bearing(at, to);
            } else {
                if (!haveFirst) first = Bearing(at, to), haveFirst = true;
                r.m_dObs[j] = Bearing(at, to) - first;
            }
        }
    }
}

class ExampleNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(std::string(VEMO_EXAMPLES) + "/plane.IN2", m_folder.Path(".IN2"));
        m_truth = ReadTruth(std::string(VEMO_EXAMPLES) + "/plane.truth");
        ASSERT_TRUE(readPlane.SelectDataFile(m_folder.Path(".IN2").c_str()));
        ASSERT_EQ(readPlane.ReadData(), 1) << m_platform.MessageLog();
        SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    }
    void TearDown() override { readPlane = CRead(); }
    void ExpectTruth(double tolerance) {
        ASSERT_EQ(static_cast<size_t>(readPlane.m_nPoint), m_truth.size());
        for (int i = 0; i < readPlane.m_nPoint; ++i) {
            const Truth& t = m_truth.at(readPlane.m_strNames[i]);
            EXPECT_NEAR(readPlane.m_dX[i], t.x, tolerance) << readPlane.m_strNames[i];
            EXPECT_NEAR(readPlane.m_dY[i], t.y, tolerance) << readPlane.m_strNames[i];
        }
    }

    vemo::FakePlatform m_platform;
    ScopedDataFolder m_folder{"plane"};
    std::map<std::string, Truth> m_truth;
};

TEST_F(ExampleNetworkTest, ExactObservationsGiveTheTrueCoordinates) {
    MakeExact(readPlane, m_truth);
    EXPECT_EQ(CalculateApproximateXY(true), -1) << m_platform.MessageLog();
    ExpectTruth(1e-6);
}

TEST_F(ExampleNetworkTest, RoundedObservationsGiveCloseCoordinates) {
    // The file's directions differ from the truth by up to 2.4" and its
    // distances by up to 4 mm; built from a few of them, the approximate
    // coordinates land within decimetres, close enough to linearise.
    EXPECT_EQ(CalculateApproximateXY(true), -1) << m_platform.MessageLog();
    ExpectTruth(0.3);
}

}  // namespace

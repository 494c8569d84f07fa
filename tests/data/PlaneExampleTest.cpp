/*
 * Reads the example network plane.IN2 with CRead and compares its observations with values
 * computed from the true coordinates that ReadTruth takes from plane.truth. Points are matched by
 * name, and the observations are walked station by station over the range m_nFirstObs to
 * m_nLastObs. Distances are compared directly, azimuths and directions as wrapped differences in
 * arc seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "platform/FakePlatform.h"
#include "tests/data/PlaneFiles.h"
#include "vemowin/data/Read.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRho = 180.0 * 3600.0 / kPi;  // arc seconds per radian

struct Xy {
    double x, y;
};

// Reading stops at the first line that does not parse, and a file that did not open gives an empty
// map; the test's check for 8 points catches both.
std::map<std::string, Xy> ReadTruth() {
    std::map<std::string, Xy> truth;
    std::ifstream in(std::string(VEMO_EXAMPLES) + "/plane.truth");
    std::string name;
    Xy p;
    while (in >> name >> p.x >> p.y) truth[name] = p;
    return truth;
}

// Counted from the x axis towards the y axis: from (0, 0) to (0, 1) it is π/2.
double GridAzimuth(const Xy& from, const Xy& to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

// Wraps an angle into (-π, π].
double Wrap(double a) {
    return std::remainder(a, 2 * kPi);
}

// The example network's observations agree with its true coordinates up to
// the small errors put into them: a few arc seconds and millimetres.
TEST(PlaneExample, ObservationsMatchTheTrueCoordinates) {
    vemo::FakePlatform fake;
    planetest::ScopedUnits units(1, 1);
    std::map<std::string, Xy> truth = ReadTruth();
    ASSERT_EQ(truth.size(), 8u);
    CRead r;
    r.m_strPath = std::string(VEMO_EXAMPLES) + "/plane.IN2";
    ASSERT_EQ(r.ReadData(), 1) << fake.MessageLog();
    EXPECT_EQ(r.m_nKnown, 3);
    EXPECT_EQ(r.m_nPoint, 8);
    EXPECT_EQ(r.m_nObs, 46);
    for (int i = 0; i < r.m_nKnown; ++i) {
        EXPECT_NEAR(r.m_dKnownX[i], truth[r.m_strKnownNames[i]].x, 1e-9);
        EXPECT_NEAR(r.m_dKnownY[i], truth[r.m_strKnownNames[i]].y, 1e-9);
    }
    int directions = 0, distances = 0, azimuths = 0;
    for (int p = 0; p < r.m_nPoint; ++p) {
        if (!r.IsStation(p)) continue;
        const Xy& station = truth.at(r.m_strNames[p]);
        int zero = -1;
        for (int k = r.m_nFirstObs[p]; k <= r.m_nLastObs[p]; ++k) {
            const Xy& target = truth.at(r.m_strNames[r.m_nTarget[k]]);
            if (r.m_cObsType[k] == 'S') {
                EXPECT_NEAR(r.m_dObs[k], std::hypot(target.x - station.x, target.y - station.y),
                            0.005);
                ++distances;
            } else if (r.m_cObsType[k] == 'A') {
                EXPECT_NEAR(Wrap(r.m_dObs[k] - GridAzimuth(station, target)) * kRho, 0.0, 3.0);
                ++azimuths;
            } else {
                // A station's directions are compared as angles from its first one. For that first
                // one the angle is 0, so its own reading must lie within 3 arc seconds of zero.
                if (zero < 0) zero = k;
                const Xy& first = truth.at(r.m_strNames[r.m_nTarget[zero]]);
                double angle = GridAzimuth(station, target) - GridAzimuth(station, first);
                EXPECT_NEAR(Wrap(r.m_dObs[k] - angle) * kRho, 0.0, 3.0)
                    << r.m_strNames[p] << " " << k;
                ++directions;
            }
        }
    }
    // 32 + 13 + 1 = 46, the m_nObs checked above, so the walk by station meets as many
    // observations as were read.
    EXPECT_EQ(directions, 32);
    EXPECT_EQ(distances, 13);
    EXPECT_EQ(azimuths, 1);
}

}  // namespace

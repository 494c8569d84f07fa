// Which sections the plane report holds: a distance-only network has no
// direction or azimuth section, and a network of more than 300 direction sets
// lists no redundancy numbers although the headers still name them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

struct Target {
    int to;
    char type;
};

// A record from true coordinates (known points first) and, per point, the
// observations it makes as a station; values exact, directions reduced to the
// station's first; approximate coordinates 2 mm off the truth.
void Load(CRead& r, const std::vector<std::pair<double, double>>& xy, int known,
          const std::vector<std::vector<Target>>& stations) {
    r = CRead();
    r.m_nKnown = known;
    r.m_nPoint = static_cast<int>(xy.size());
    r.m_nGroup = 1;
    r.m_fDirSigma = {1.0f};
    r.m_fDistA = {2.0f};
    r.m_fDistB = {2.0f};
    auto az = [&](int a, int b) {
        return Azimuth(xy[b].first - xy[a].first, xy[b].second - xy[a].second);
    };
    for (int p = 0; p < r.m_nPoint; ++p) {
        r.m_strNames.push_back(vemo::FormatText("T%d", p));
        const double off = p < known ? 0.0 : 0.002;
        r.m_dX.push_back(xy[p].first + off);
        r.m_dY.push_back(xy[p].second - off);
        r.m_nFirstObs.push_back(-1);
        r.m_nLastObs.push_back(-2);
        int first = -1;
        for (const Target& t : p < int(stations.size()) ? stations[p] : std::vector<Target>{}) {
            if (r.m_nFirstObs[p] < 0) r.m_nFirstObs[p] = static_cast<int>(r.m_dObs.size());
            r.m_nLastObs[p] = static_cast<int>(r.m_dObs.size());
            double value = std::hypot(xy[t.to].first - xy[p].first, xy[t.to].second - xy[p].second);
            if (t.type == 'L') {
                if (first < 0) first = t.to;
                value = az(p, t.to) - az(p, first);
                if (value < 0) value += 2 * PI;
            }
            r.m_nTarget.push_back(t.to);
            r.m_strTargets.push_back(vemo::FormatText("T%d", t.to));
            r.m_cObsType.push_back(t.type);
            r.m_dObs.push_back(value);
            r.m_dSigma.push_back(t.type == 'L' ? 1.0 : 0.3);
            r.m_nObsGroup.push_back(1);
            r.m_fObsA.push_back(-9999.0f);
            r.m_fObsB.push_back(-9999.0f);
        }
    }
    for (int p = 0; p < known; ++p) {
        r.m_strKnownNames.push_back(r.m_strNames[p]);
        r.m_dKnownX.push_back(xy[p].first);
        r.m_dKnownY.push_back(xy[p].second);
    }
    r.m_nObs = static_cast<int>(r.m_dObs.size());
}

class PlaneReportSections : public ::testing::Test {
protected:
    void SetUp() override {
        settings.m_nAngleUnitType = 1;
        settings.m_fIterationLimit = 0.1f;
    }
    int Run() {
        CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
        return adjust.Adjust();
    }
    std::vector<std::string> Lines(const char* ext) const {
        std::vector<std::string> lines;
        vemo::ReadTextLines(strDataPath + "net" + ext, lines);
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    ScopedDataFolder folder{"net"};
    vemo::CVemowinSettings settings;
    CRead record;
    vemo::FakePlatform platform;
};

}  // namespace

TEST_F(PlaneReportSections, DistancesOnlyListNoDirectionsOrAzimuths) {
    Load(record, {{0, 0}, {0, 1000}, {900, 500}, {600, 1400}, {1300, 900}}, 3,
         {{{3, 'S'}, {4, 'S'}}, {{3, 'S'}, {4, 'S'}}, {{3, 'S'}, {4, 'S'}}, {{4, 'S'}}});
    ASSERT_EQ(Run(), 1) << platform.MessageLog();
    const auto ou2 = Lines(".ou2");
    EXPECT_FALSE(Has(ou2, "方向平差结果"));
    EXPECT_FALSE(Has(ou2, "方位角平差结果"));
    EXPECT_TRUE(Has(ou2, "距离平差结果"));
    EXPECT_TRUE(Has(ou2, "边长最小多余观测分量"));
    // The .map: counts, five point lines, seven distance lines, then the end mark.
    const auto map = Lines(".map");
    ASSERT_GT(map.size(), 13u);
    EXPECT_EQ(map[0], "3   5");
    for (int k = 6; k < 13; ++k) EXPECT_EQ(map[k].substr(17, 5), "    S") << map[k];
    EXPECT_EQ(map[13], "end1  end1");
}

TEST_F(PlaneReportSections, MoreThanThreeHundredSetsListNoRedundancyNumbers) {
    // A traverse of 305 points between two known pairs: every inner point is
    // a station with a back and a forward direction and a forward distance.
    const int n = 305;
    std::vector<std::pair<double, double>> xy = {{0, 0}, {0, 200}};
    for (int k = 2; k < n - 2; ++k) xy.push_back({(k % 2) * 80.0, 200.0 * k});
    xy.push_back({0, 200.0 * (n - 2)});
    xy.push_back({0, 200.0 * (n - 1)});
    // Known points first: the start pair and the end pair.
    std::vector<int> order = {0, 1, n - 2, n - 1};
    for (int k = 2; k < n - 2; ++k) order.push_back(k);
    std::vector<int> index(n);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) index[order[i]] = i, points.push_back(xy[order[i]]);
    std::vector<std::vector<Target>> stations(n);
    for (int k = 1; k < n - 1; ++k) {
        auto& s = stations[index[k]];
        s.push_back({index[k - 1], 'L'});
        s.push_back({index[k + 1], 'L'});
        if (k + 1 < n - 1) s.push_back({index[k + 1], 'S'});
    }
    Load(record, points, 4, stations);
    ASSERT_EQ(Run(), 1) << platform.MessageLog();
    const auto ou2 = Lines(".ou2");
    EXPECT_TRUE(Has(ou2, "RESULT(dms)     Ri"));
    EXPECT_TRUE(Has(ou2, "RESULT(m)     Ri"));
    EXPECT_FALSE(Has(ou2, "多余观测分量"));
    int directions = 0;
    for (const auto& l : ou2)
        if (l.size() > 21 && l.substr(17, 5) == "    L") {
            ++directions;
            EXPECT_EQ(l.size(), 68u) << l;  // ends after RESULT
        }
    EXPECT_EQ(directions, 2 * (n - 2));
}

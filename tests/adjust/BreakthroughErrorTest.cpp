// The break-through error against an independent propagation: the two
// stake-out positions of the break-through point are computed geometrically
// (each heading keeps its angle to its guide side and its length) and
// differentiated numerically, and the guide points' cofactors are carried
// through those derivatives.
#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/FakePlatform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/Breakthrough.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

using Coords = std::array<double, 8>;  // X1 Y1 X2 Y2 X3 Y3 X4 Y4, metres

// Where a heading from station (sx, sy), oriented on (ox, oy), puts the point
// that lies at (px, py) for the nominal coordinates c0.
std::array<double, 2> StakeOut(const Coords& c, const Coords& c0, int st, int ori, double px,
                               double py) {
    auto az = [](double dx, double dy) { return std::atan2(dy, dx); };
    const double beta =
        az(px - c0[st], py - c0[st + 1]) - az(c0[ori] - c0[st], c0[ori + 1] - c0[st + 1]);
    const double d = std::hypot(px - c0[st], py - c0[st + 1]);
    const double a = az(c[ori] - c[st], c[ori + 1] - c[st + 1]) + beta;
    return {c[st] + d * std::cos(a), c[st + 1] + d * std::sin(a)};
}

struct Covariance {
    double xx, xy, yy;  // centimetres squared
};

Covariance Propagate(const CBreakthroughBlock& b) {
    Coords c0;
    for (int k = 0; k < 4; ++k) {
        c0[2 * k] = b.dX[k];
        c0[2 * k + 1] = b.dY[k];
    }
    auto gap = [&](const Coords& c) {
        auto p = StakeOut(c, c0, 0, 2, b.dX[4], b.dY[4]);
        auto q = StakeOut(c, c0, 4, 6, b.dX[4], b.dY[4]);
        return std::array<double, 2>{p[0] - q[0], p[1] - q[1]};
    };
    double J[2][8];
    const double h = 1e-4;
    for (int i = 0; i < 8; ++i) {
        Coords up = c0, down = c0;
        up[i] += h;
        down[i] -= h;
        auto gu = gap(up), gd = gap(down);
        for (int r = 0; r < 2; ++r) J[r][i] = (gu[r] - gd[r]) / (2 * h);
    }
    double s[2][2] = {};
    for (int r = 0; r < 2; ++r)
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) s[r][t] += J[r][i] * b.fQ[i * 8 + j] * J[t][j];
    const double s0 = b.dSigma0 * b.dSigma0;
    return {s[0][0] * s0, s[0][1] * s0, s[1][1] * s0};
}

// The expected figures from the covariance: eigenvalues give the semi-axes,
// the major eigenvector the orientation; Mq is the standard error along the
// given azimuth and Ml across it.
CBreakthroughError Expected(const CBreakthroughBlock& b) {
    const Covariance s = Propagate(b);
    const double mean = (s.xx + s.yy) / 2;
    const double rad = std::sqrt((s.xx - s.yy) * (s.xx - s.yy) / 4 + s.xy * s.xy);
    CBreakthroughError r;
    r.dE = std::sqrt(mean + rad);
    r.dF = std::sqrt(std::max(mean - rad, 0.0));
    r.dT = std::atan2(2 * s.xy, s.xx - s.yy) / 2;
    if (r.dT < 0) r.dT += M_PI;
    const double phi = DmsToRadian(b.dDirection);
    auto along = [&](double a) {
        const double c = std::cos(a), n = std::sin(a);
        return std::sqrt(c * c * s.xx + 2 * c * n * s.xy + n * n * s.yy);
    };
    r.dMq = along(phi);
    r.dMl = along(phi + M_PI / 2);
    return r;
}

// A tunnel running roughly east, entrance in the west, exit in the east.
CBreakthroughBlock Tunnel() {
    CBreakthroughBlock b;
    b.dSigma0 = 1.8;
    b.dDirection = 88.3015;  // 88°30'15"
    const char* names[5] = {"J1", "J2", "C1", "C2", "GT"};
    const double x[5] = {5000.0, 5820.31, 5120.5, 4380.0, 5060.2};
    const double y[5] = {1000.0, 620.77, 4210.0, 4650.4, 2600.0};
    for (int k = 0; k < 5; ++k) {
        b.strName[k] = names[k];
        b.dX[k] = x[k];
        b.dY[k] = y[k];
    }
    // A positive definite block with correlations between every pair:
    // Q = L·L' for a fixed lower triangle L.
    double L[8][8] = {};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j <= i; ++j)
            L[i][j] = i == j ? 0.6 + 0.07 * i : 0.05 * ((i * 3 + j) % 5 - 2);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            double s = 0;
            for (int k = 0; k < 8; ++k) s += L[i][k] * L[j][k];
            b.fQ[i * 8 + j] = static_cast<float>(s);
        }
    return b;
}

void ExpectSame(const CBreakthroughError& got, const CBreakthroughError& want) {
    EXPECT_NEAR(got.dE, want.dE, 1e-6 * want.dE);
    EXPECT_NEAR(got.dF, want.dF, 1e-6 * want.dE);
    EXPECT_NEAR(got.dMq, want.dMq, 1e-6 * want.dE);
    EXPECT_NEAR(got.dMl, want.dMl, 1e-6 * want.dE);
    EXPECT_NEAR(got.dT, want.dT, 1e-6);
}

}  // namespace

TEST(BreakthroughError, AgreesWithNumericPropagation) {
    CBreakthroughBlock b = Tunnel();
    CBreakthroughError r;
    ASSERT_TRUE(ComputeBreakthroughError(b, r));
    ExpectSame(r, Expected(b));
}

TEST(BreakthroughError, KnownStationsLeaveOnlyTheOrientationPoints) {
    CBreakthroughBlock b = Tunnel();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const bool station = i / 2 == 0 || i / 2 == 2 || j / 2 == 0 || j / 2 == 2;
            if (station) b.fQ[i * 8 + j] = 0.0f;
        }
    CBreakthroughError r;
    ASSERT_TRUE(ComputeBreakthroughError(b, r));
    ExpectSame(r, Expected(b));
    EXPECT_GT(r.dE, 0.0);
}

TEST(BreakthroughError, ZeroGuideSideIsRefused) {
    for (int station : {0, 2}) {
        CBreakthroughBlock b = Tunnel();
        b.dX[station + 1] = b.dX[station];
        b.dY[station + 1] = b.dY[station];
        CBreakthroughError r;
        EXPECT_FALSE(ComputeBreakthroughError(b, r)) << "station " << station;
    }
}

namespace {

class BreakthroughReport : public ::testing::Test {
protected:
    std::string Path(const char* ext) const { return folder.Path(ext); }

    void WriteGtt(const std::string& text) const {
        std::ofstream(Path(".gtt"), std::ios::binary) << text;
    }

    std::vector<std::string> ReportLines() const {
        std::vector<std::string> lines;
        vemo::ReadTextLines(Path(".gto"), lines);
        return lines;
    }

    ScopedDataFolder folder{"tunnel"};
    vemo::FakePlatform platform;
};

// The block as MakeBreakthroughFile writes it.
std::string GttBlock(const CBreakthroughBlock& b) {
    std::string s = vemo::FormatText("%f %.7lf\n", b.dSigma0, b.dDirection);
    for (int k = 0; k < 5; ++k)
        s += vemo::FormatText("%s %.4lf %.4lf\n", b.strName[k].c_str(), b.dX[k], b.dY[k]);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            s += vemo::FormatText(j == 7 ? "%.6f\n" : "%.6f ", b.fQ[i * 8 + j]);
    return s;
}

std::string FirstLines(const std::string& text, int n) {
    size_t end = 0;
    for (int i = 0; i < n; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// Rounds the block as the file carries it, so the expected figures use the
// same numbers the report reads.
CBreakthroughBlock AsWritten(CBreakthroughBlock b) {
    for (float& q : b.fQ) q = static_cast<float>(std::atof(vemo::FormatText("%.6f", q).c_str()));
    return b;
}

std::string ExpectedLine(const CBreakthroughBlock& b) {
    const CBreakthroughError r = Expected(AsWritten(b));
    const double deg = r.dT * 180 / M_PI;
    const int d = static_cast<int>(deg), m = static_cast<int>((deg - d) * 60);
    const double s = ((deg - d) * 60 - m) * 60;
    // Widths of %s count GB18030 bytes, as in every report of the suite.
    return vemo::FormatText(
        "%8s   %8s       %8s    %8s         %6.3f   %6.3f   %6.3f   %6.3f  %9.5f",
        b.strName[0].c_str(), b.strName[1].c_str(), b.strName[2].c_str(), b.strName[3].c_str(),
        r.dMq, r.dMl, r.dE, r.dF, d + m / 100.0 + s / 10000.0);
}

}  // namespace

TEST_F(BreakthroughReport, TwoTunnelsGiveTwoLinesAndTheIntermediateFileGoes) {
    CBreakthroughBlock one = Tunnel(), two = Tunnel();
    two.strName[0] = "隧道口";
    two.dDirection = 0.0;
    two.dSigma0 = 1.0;
    WriteGtt(GttBlock(one) + GttBlock(two));

    EXPECT_EQ(CalculateBreakthroughError(folder.Files()), Path(".gto"));

    const auto lines = ReportLines();
    ASSERT_EQ(lines.size(), 5u) << platform.MessageLog();
    EXPECT_EQ(lines[0],
              "===================================== 贯通误差影响值 "
              "=================================");
    EXPECT_EQ(lines[1].substr(0, 24), "Entrance   Dir_Entrance ");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], ExpectedLine(one));
    EXPECT_EQ(lines[4], ExpectedLine(two));
    EXPECT_FALSE(fs::exists(Path(".gtt")));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "贯通误差计算完毕");
    EXPECT_EQ(platform.messages[0].caption, kBreakthroughCaption);
}

TEST_F(BreakthroughReport, SecondRunAsksForANewAdjustment) {
    WriteGtt(GttBlock(Tunnel()));
    EXPECT_TRUE(CalculateBreakthroughError(folder.Files()));
    platform.messages.clear();
    EXPECT_EQ(CalculateBreakthroughError(folder.Files()), std::nullopt);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "没建立贯通误差引导文件\n请建立引导文件后重新平差\n然后再计算贯通误差");
    EXPECT_EQ(platform.messages[0].icon, vemo::MsgIcon::Warning);
}

TEST_F(BreakthroughReport, DamagedBlocksAreNamedByLine) {
    CBreakthroughBlock flat = Tunnel();
    flat.dX[3] = flat.dX[2];
    flat.dY[3] = flat.dY[2];
    const std::string good = GttBlock(Tunnel());
    struct Case {
        const char* name;
        std::string text;
        int reportLines;
        const char* message;
    };
    const Case cases[] = {
        {"zero guide side skipped", GttBlock(flat) + good, 4,
         "第1行:定向边长度为0,该隧道不能计算!"},
        {"second block cut after its point lines", good + FirstLines(good, 6), 4, "第20行格式错"},
        {"text where a number stands", good + "1.0 abc\n", 4, "第15行格式错"},
        {"garbage only", "\x01\x02 zz\n", 3, "第1行格式错"},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        WriteGtt(c.text);
        CalculateBreakthroughError(folder.Files());
        EXPECT_EQ(ReportLines().size(), static_cast<size_t>(c.reportLines)) << c.name;
        ASSERT_GE(platform.messages.size(), 2u) << c.name;
        EXPECT_NE(platform.messages[0].text.find(c.message), std::string::npos)
            << c.name << ": " << platform.messages[0].text;
        EXPECT_NE(platform.messages[0].text.find(Path(".gtt")), std::string::npos) << c.name;
        EXPECT_EQ(platform.messages.back().text, "贯通误差计算完毕") << c.name;
    }
}

// A line no data file holds (a NUL byte, or longer than any) refuses the
// whole file by its number: no tunnel is computed from it.
TEST_F(BreakthroughReport, ALineNoDataFileHoldsRefusesTheFile) {
    using namespace std::string_literals;
    const std::string good = GttBlock(Tunnel());  // 14 lines
    for (const std::string& bad : {"1.0\0 2\n"s, std::string(vemo::kMaxDataLineBytes + 1, '1')}) {
        platform.messages.clear();
        WriteGtt(good + bad);
        EXPECT_EQ(CalculateBreakthroughError(folder.Files()), std::nullopt);
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text,
                  "贯通误差中间文件" + Path(".gtt") + "第15行格式错,没有写出结果文件!");
        EXPECT_FALSE(fs::exists(Path(".gto")));
        EXPECT_TRUE(fs::exists(Path(".gtt")));
    }
}

// Values no adjustment gives (a hand-edited or damaged intermediate file)
// would overflow into values that are not finite: the block is named by its
// file and line and no report is written, so none can be taken for good.
TEST_F(BreakthroughReport, OutOfRangeBlocksWriteNoReport) {
    struct Case {
        const char* name;
        void (*damage)(CBreakthroughBlock&);
    };
    const Case cases[] = {
        {"coordinate 1e300", [](CBreakthroughBlock& b) { b.dY[4] = 1e300; }},
        {"station coordinate 1e300", [](CBreakthroughBlock& b) { b.dX[0] = 1e300; }},
        {"sigma0 1e300", [](CBreakthroughBlock& b) { b.dSigma0 = 1e300; }},
        {"direction 1e300", [](CBreakthroughBlock& b) { b.dDirection = 1e300; }},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        CBreakthroughBlock bad = Tunnel();
        c.damage(bad);
        WriteGtt(GttBlock(Tunnel()) + GttBlock(bad));
        CalculateBreakthroughError(folder.Files());
        EXPECT_FALSE(fs::exists(Path(".gto"))) << c.name;
        EXPECT_TRUE(fs::exists(Path(".gtt"))) << c.name;
        ASSERT_EQ(platform.messages.size(), 1u) << c.name << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text,
                  "贯通误差中间文件" + Path(".gtt") +
                      "第15行:数值超出范围,贯通误差不能计算,没有写出结果文件!")
            << c.name;
    }
    // A cofactor beyond the float range it is kept in: the first of the
    // first cofactor row (line 7 of the block).
    platform.messages.clear();
    std::string text = GttBlock(Tunnel());
    size_t row = 0;
    for (int line = 0; line < 6; ++line) row = text.find('\n', row) + 1;
    text.replace(row, text.find(' ', row) - row, "1e40");
    WriteGtt(text);
    CalculateBreakthroughError(folder.Files());
    EXPECT_FALSE(fs::exists(Path(".gto")));
    ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
    EXPECT_NE(platform.messages[0].text.find("第1行:数值超出范围"), std::string::npos)
        << platform.messages[0].text;
}

TEST(BreakthroughError, CofactorsThatAreNotPositiveGiveNoNaN) {
    CBreakthroughBlock b = Tunnel();
    for (float& q : b.fQ) q = -q;
    CBreakthroughError r;
    ASSERT_TRUE(ComputeBreakthroughError(b, r));
    for (double v : {r.dE, r.dF, r.dMq, r.dMl, r.dT}) EXPECT_TRUE(std::isfinite(v)) << v;
}

TEST_F(BreakthroughReport, AReportThatCannotBeWrittenKeepsTheIntermediateFile) {
    WriteGtt(GttBlock(Tunnel()));
    fs::create_directory(Path(".gto"));
    EXPECT_EQ(CalculateBreakthroughError(folder.Files()), std::nullopt);
    ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
    EXPECT_EQ(platform.messages[0].text,
              "写文件'" + Path(".gto") + "'出错:" + std::strerror(EISDIR) + "!");
    EXPECT_TRUE(fs::exists(Path(".gtt")));
}

// Reading the network-graph file: points, ellipses, lines, bounds, scales and
// the ellipses' magnification, and the messages for damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedFolder.h"
#include "vemodll/VemoDll.h"
#include "vemowin/shell/GraphDoc.h"

namespace vemo::test {
namespace {

class GraphDocTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text, const std::string& name = "net.MAP") {
        std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ScopedFolder m_folder;
    const std::filesystem::path& m_dir = m_folder.Dir();
    FakePlatform m_fake;
};

// The .map the plane engine writes for the small network of the adjustment
// tests (GB18030, a Chinese point name, the weakest-sides listing after end1).
TEST_F(GraphDocTest, ReadsTheFileThePlaneAdjustmentWrites) {
    CVemowinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(std::string(VEMO_FIXTURES) + "/golden.map", 1))
        << m_fake.MessageLog();
    EXPECT_EQ(doc.m_nKnown, 2);
    ASSERT_EQ(doc.m_nPoint, 4);
    EXPECT_EQ(doc.m_strNames[2], "P1");
    EXPECT_EQ(doc.m_strNames[3], "隧洞2");
    EXPECT_EQ(doc.m_strNetName, "golden");
    EXPECT_DOUBLE_EQ(doc.m_dX[3], 3799.9980);
    // After the point errors MX, MY, MP come E, F and T.
    EXPECT_FLOAT_EQ(doc.m_fE[2], 0.711f);
    EXPECT_FLOAT_EQ(doc.m_fF[2], 0.242f);
    EXPECT_NEAR(doc.m_fT[2], (106 + 2 / 60.0 + 39 / 3600.0) * M_PI / 180, 1e-6);
    EXPECT_EQ(doc.m_fE[0], 0.0f);
    EXPECT_EQ(doc.m_nLineCount, 13);
    EXPECT_EQ(doc.m_lines[0].cType, 'L');
    EXPECT_EQ(doc.m_lines[9].cType, 'S');
    EXPECT_EQ(doc.m_lines[12].cType, 'A');
    EXPECT_EQ(doc.m_lines[12].nFrom, 2);
    EXPECT_EQ(doc.m_lines[12].nTo, 3);
    EXPECT_DOUBLE_EQ(doc.m_dMinX, 3000);
    EXPECT_DOUBLE_EQ(doc.m_dMaxX, 3950.0016);
    EXPECT_DOUBLE_EQ(doc.m_dMaxY, 3500.0018);
    // Plot box 10, 10, 200, 272 mm; scales up to whole cm per mm:
    // X 950.0016/262 → 3.63, Y 1500.0018/190 → 7.90.
    EXPECT_DOUBLE_EQ(doc.m_dPlotTop, 272);
    EXPECT_DOUBLE_EQ(doc.m_dScaleX, 3.63);
    EXPECT_DOUBLE_EQ(doc.m_dScaleY, 7.90);
    EXPECT_DOUBLE_EQ(doc.m_dScale, 7.90);
    // The largest semi-major axis (0.735 cm) is drawn 10 mm long.
    EXPECT_NEAR(doc.m_dEllipseScale * 0.735f * 0.01 / doc.m_dScale, 10.0, 1e-6);
    EXPECT_TRUE(m_fake.messages.empty());
}

TEST_F(GraphDocTest, TypeLettersAndNamesAreTakenWhateverTheirCase) {
    CVemowinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("1 2\n"
                                         "a 0 0\n"
                                         "p1 100 50 1 1 1 2 1 45\n"
                                         "A P1 s 1 2 3 4\n"
                                         "P1 a l 1 2 3 4\n"
                                         "p1 A a 1 2 3\n"
                                         "p1 A X 1 2 3\n"),  // no end1: read to the end
                                   1));
    ASSERT_EQ(doc.m_nLineCount, 4);
    EXPECT_EQ(doc.m_lines[0].cType, 'S');
    EXPECT_EQ(doc.m_lines[1].cType, 'L');
    EXPECT_EQ(doc.m_lines[2].cType, 'A');
    EXPECT_EQ(doc.m_lines[3].cType, 'X');
    EXPECT_EQ(doc.m_lines[1].nFrom, 1);
    EXPECT_EQ(doc.m_strNames[1], "P1");
}

TEST_F(GraphDocTest, AGonOrientationGivesTheSameAzimuthAsItsDegrees) {
    CVemowinDoc degrees, gon;
    ASSERT_TRUE(degrees.OnOpenDocument(Write("0 1\nP 0 0 1 1 1 2 1 45.0\n"), 1));
    ASSERT_TRUE(gon.OnOpenDocument(Write("0 1\nP 0 0 1 1 1 2 1 50.0\n", "g.MAP"), 2));
    EXPECT_NEAR(degrees.m_fT[0], M_PI / 4, 1e-7);
    EXPECT_NEAR(gon.m_fT[0], M_PI / 4, 1e-7);
}

TEST_F(GraphDocTest, NetworksWithoutEllipsesOrExtentGetUsableScales) {
    struct Case {
        const char* text;
        double scaleX, scaleY;
    };
    const Case cases[] = {
        {"0 0\nend1 end1\n", CVemowinDoc::kMinScale, CVemowinDoc::kMinScale},  // no points
        {"1 1\nA 5 5\n", CVemowinDoc::kMinScale, CVemowinDoc::kMinScale},      // one point
        {"2 2\nA 0 0\nB 0 380\n", CVemowinDoc::kMinScale, 2.0},                // one X
        {"1 2\nA 0 0\nP 262 0 0 0 0 0 0 0\n", 1.0, CVemowinDoc::kMinScale},    // zero ellipse
    };
    for (const Case& c : cases) {
        CVemowinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Write(c.text), 1)) << c.text;
        EXPECT_DOUBLE_EQ(doc.m_dScaleX, c.scaleX) << c.text;
        EXPECT_DOUBLE_EQ(doc.m_dScaleY, c.scaleY) << c.text;
        EXPECT_EQ(doc.m_dEllipseScale, 0.0) << c.text;  // nothing to magnify, never inf
    }
}

TEST_F(GraphDocTest, DamagedFilesAreReportedWithFileAndLineAndNotOpened) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "在第0行之后意外结束"},
        {"two 3\nA 0 0\n", "第1行数据错误"},
        {"3 2\nA 0 0\nB 1 1\n", "第1行数据错误"},
        {"-1 2\nA 0 0\nB 1 1\n", "第1行数据错误"},
        {"1 2\nA 0 0\n\nP 1 1 1 1 1 2 1\n", "第4行数据错误"},    // short point line
        {"1 2\nA 0 x\nP 1 1 1 1 1 2 1 3\n", "第2行数据错误"},    // not a number
        {"1 2\nA 0 0\nP nan 1 1 1 1 2 1 3\n", "第3行数据错误"},  // not finite
        {"1 3\nA 0 0\nP 1 1 1 1 1 2 1 3\n", "在第3行之后意外结束"},
        {"2000000000 2000000000\nA 0 0\n", "在第2行之后意外结束"},  // no huge arrays
        {"2 2\nA 0 0\nB 1 1\nA B\n", "第4行数据错误"},              // no type letter
        {"2 2\nA 0 0\nB 1 1\nA C L 1 2 3 4\n", "网图数据中点名：C不存在！"},
        {"2 2\nA 0 0\nB 1 1\nD C S 1 2 3 4\n", "网图数据中点名：D不存在！"},
    };
    for (const Case& c : cases) {
        m_fake.messages.clear();
        CVemowinDoc doc;
        std::string path = Write(c.text);
        EXPECT_FALSE(doc.OnOpenDocument(path, 1)) << c.text;
        ASSERT_EQ(m_fake.messages.size(), 1u) << c.text;
        EXPECT_TRUE(m_fake.HasMessage(c.message)) << c.text << "\n" << m_fake.MessageLog();
        if (std::string(c.message).find("点名") == std::string::npos) {
            EXPECT_TRUE(m_fake.HasMessage(path)) << m_fake.MessageLog();
        }
    }
    CVemowinDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument((m_dir / "none.MAP").string(), 1));
    EXPECT_TRUE(m_fake.HasMessage("none.MAP"));
}

}  // namespace
}  // namespace vemo::test

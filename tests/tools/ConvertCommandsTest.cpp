// Each conversion command on its example raw file in examples/, the way the
// menu runs it: the input chosen through the dialogs, the files formed, and
// what they give when the known data are added and they are adjusted. The
// examples were written by the generator of RawNetwork.cpp from its small
// network and levelling loop.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConvertTestSupport.h"
#include "RawNetwork.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/convert/ConvertCommands.h"

namespace fs = std::filesystem;
using vemo::SilentProgress;

namespace {

class ConvertCommands : public ConvertTest {
protected:
    // Copies an example into the data folder; its path there.
    std::string Example(const std::string& name) {
        const fs::path to = folder.Dir() / name;
        fs::copy_file(fs::path(VEMO_EXAMPLES) / name, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    void ExpectNetwork(const std::vector<std::string>& shown, double tolerance) {
        ASSERT_EQ(shown.size(), 2u) << platform.MessageLog();
        const rawnet::Network net = rawnet::SmallNetwork();
        // Files that hold the known points themselves get none added.
        const bool ownKnown = Lines(fs::path(shown[0]).filename().string())[1].rfind("K1,", 0) == 0;
        rawnet::ExpectTruth(
            net, rawnet::AdjustPlane(shown[0], ownKnown ? rawnet::Network{{}, 0, {}} : net),
            rawnet::AdjustLevel(shown[1], net.points[0]), tolerance);
    }
    void ExpectLevelling(const std::vector<std::string>& shown) {
        ASSERT_EQ(shown.size(), 1u) << platform.MessageLog();
        const rawnet::Levelling line = rawnet::SmallLevelling();
        const auto h = rawnet::AdjustLevel(shown[0], line.points[0]);
        ASSERT_EQ(h.size(), line.points.size()) << platform.MessageLog();
        for (const auto& p : line.points) EXPECT_NEAR(h.at(p.name), p.h, 1e-4) << p.name;
    }
    vemo::CRawFileChoice Choose(const char* pattern) {
        vemo::CRawFileChoice choice(pattern);
        platform.dialogPaths.push_back(folder.Dir().string());
        EXPECT_TRUE(choice.Browse("选择原始文件路径"));
        choice.SelectAll();
        return choice;
    }
};

}  // namespace

TEST_F(ConvertCommands, FieldBookPlaneHeightFile) {
    vemo::CConvertParams params(0);
    params.m_strRawFile = Example("fieldbook.PG0");
    params.m_dEdmConstant = 2.0;
    params.m_dEdmScale = 2.0;
    params.OnSetFocusOutputName();
    ASSERT_TRUE(params.OnOK());
    const auto shown = vemo::RunConvertFieldBook(SilentProgress(), params);
    EXPECT_EQ(shown, (std::vector<std::string>{PathOf("fieldbook.in2"), PathOf("fieldbook.in1")}));
    ExpectNetwork(shown, 0.001);
}

TEST_F(ConvertCommands, FieldBookLevellingFile) {
    vemo::CConvertParams params(1);
    params.m_strRawFile = Example("level.SZ0");
    params.m_strOutputName = "loop";
    ASSERT_TRUE(params.OnOK());
    ExpectLevelling(vemo::RunConvertFieldBookLevel(SilentProgress(), params));
}

TEST_F(ConvertCommands, SlopeDistanceFile) {
    platform.dialogPaths = {Example("slope.SV")};
    const auto shown = vemo::RunReduceSlope(SilentProgress());
    EXPECT_EQ(platform.dialogTitles.front(), "输入斜距原始观测文件 VEMO-PLORIN");
    EXPECT_EQ(platform.dialogFilters.front().front().description, "斜距原始观测文件(*.SV)");
    EXPECT_EQ(strNetName, "slope");
    ExpectNetwork(shown, 0.001);

    // Cancel in the file dialog does nothing.
    platform.messages.clear();
    EXPECT_TRUE(vemo::RunReduceSlope(SilentProgress()).empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvertCommands, DigitalLevelFile) {
    Example("dna.mdt");
    ExpectLevelling(vemo::RunDnaConvert(SilentProgress(), Choose("*.mdt"), "dna", true));
    EXPECT_TRUE(Exists("dna.IN1"));
}

TEST_F(ConvertCommands, TotalStationFile) {
    Example("gts.dat");
    const auto shown = vemo::RunGtsConvert(SilentProgress(), Choose("*.DAT"), "gts.txt");
    EXPECT_EQ(shown, (std::vector<std::string>{PathOf("gts.in2"), PathOf("gts.in1")}));
    ExpectNetwork(shown, 0.002);
}

// The approximate-value file: coordinates of the plane network with heights
// from the levelling file of the same network where it has them.
#include "vemowin/adjust/ApproximateFileCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"

namespace fs = std::filesystem;

namespace {

// Starts each test with the plane example copied as net.IN2 and chosen in the scripted dialog. A
// test that wants heights adds net.in1 beside it; the command is never given that path and has to
// find it by the shared base name.
class ApproximateFileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        in2 = (folder.Dir() / "net.IN2").string();
        fs::copy_file(std::string(VEMO_EXAMPLES) + "/plane.IN2", in2);
        platform.dialogPaths = {in2};
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the command reads it.
    void WriteIn1(const std::string& text) {
        std::ofstream((folder.Dir() / "net.in1").string(), std::ios::binary) << text;
    }
    // Splits at the line feed only, so a line keeps its carriage return, which the expected texts
    // and lengths below count.
    std::vector<std::string> XyhLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(folder.Path(".xyh")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The order of these members matters: xdg is built from folder.Dir(), so folder has to be
    // constructed before it.
    ScopedDataFolder folder{"net"};
    ScopedXdgFolders xdg{folder.Dir()};
    vemo::FakePlatform platform;
    std::string in2;
};

// K1 and K2 known (100 and 105.5 m); P1 = K1 + 1.234, P2 = P1 + 0.5.
constexpr const char* kIn1 =
    "1 1 1.0\n"
    "K1 100.000\n"
    "K2 105.500\n"
    "K1 P1 1.2340 1.0\n"
    "P1 P2 0.5000 1.0\n";

TEST_F(ApproximateFileCommandTest, PointsOfTheLevellingFileGetTheirHeight) {
    WriteIn1(kIn1);
    const std::string ou1 = folder.Path(".ou1");
    // Marker text in the place of the network's own levelling report: computing the heights must
    // neither overwrite it nor ask about it.
    std::ofstream(ou1, std::ios::binary) << "an earlier report";
    auto path = RunMakeApproximateFile(vemo::SilentProgress());
    ASSERT_EQ(path, folder.Path(".xyh")) << platform.MessageLog();
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    std::vector<std::string> lines = XyhLines();
    ASSERT_EQ(lines.size(), 8u);  // 3 known and 5 unknown points, known first
    EXPECT_EQ(lines[0],
              vemo::FormatText("%20s   %15.3f   %15.3f   %10.3f\r", "K1", 2000.0, 1000.0, 100.0));
    EXPECT_EQ(lines[1],
              vemo::FormatText("%20s   %15.3f   %15.3f   %10.3f\r", "K2", 2000.0, 2500.0, 105.5));
    // K3 is not in the levelling file, so its line ends after the second coordinate, with no blank
    // height column.
    EXPECT_EQ(lines[2], vemo::FormatText("%20s   %15.3f   %15.3f\r", "K3", 800.0, 1800.0));
    for (const std::string& line : lines) {
        // The name is right-aligned in the first 20 columns, so the padding is trimmed before it
        // is compared.
        std::string name = vemo::Trim(line.substr(0, 20));
        if (name == "P1") {
            // The last 11 characters are the height in 10 columns and the carriage return: 100.000
            // + 1.234 = 101.234, padded with three blanks.
            EXPECT_EQ(line.substr(line.size() - 11), "   101.234\r");
        }
        if (name == "P2") {
            // Reached through P1, not from a known point directly: 101.234 + 0.5 = 101.734.
            EXPECT_EQ(line.substr(line.size() - 11), "   101.734\r");
        }
        const bool levelled = name == "K1" || name == "K2" || name == "P1" || name == "P2";
        // A line with a height has 70 characters, one without has 57; the difference is the 3
        // blanks and 10 columns of the height.
        EXPECT_EQ(line.size(),
                  levelled ? 20u + 3 + 15 + 3 + 15 + 3 + 10 + 1 : 20u + 3 + 15 + 3 + 15 + 1)
            << line;
    }
    // The levelling report of the network is left as it was.
    EXPECT_EQ(ReadBytes(ou1), "an earlier report");
}

TEST_F(ApproximateFileCommandTest, WithoutHeightsOnlyCoordinatesAreWritten) {
    struct Case {
        const char* name;
        const char* in1;  // nullptr: no levelling file
        std::vector<std::string> messages;
    } cases[] = {
        {"no levelling file", nullptr, {"没有近似高程，只输出平面近似坐标。"}},
        {"points without a route to a known height",
         "1 1 1.0\nK1 100.000\nQ1 Q2 1.0 1.0\n",
         {"计算近似高程失败!", "没有近似高程，只输出平面近似坐标。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a levelling file of an earlier case out of this one; removing a file that is not
        // there is no error.
        fs::remove(folder.Dir() / "net.in1");
        if (c.in1) WriteIn1(c.in1);
        platform.messages.clear();
        platform.dialogPaths = {in2};
        // Missing heights only warn: the command still returns a path.
        ASSERT_TRUE(RunMakeApproximateFile(vemo::SilentProgress()));
        // Stops here when the counts differ, since the loop below indexes both lists.
        ASSERT_EQ(platform.messages.size(), c.messages.size()) << platform.MessageLog();
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(platform.messages[i].text, c.messages[i]);
            EXPECT_EQ(platform.messages[i].icon, vemo::MsgIcon::Warning);
        }
        // The 36 are two coordinates of 15 columns, each after 3 blanks.
        for (const std::string& line : XyhLines()) EXPECT_EQ(line.size(), 20u + 36 + 1) << line;
    }
}

TEST_F(ApproximateFileCommandTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    WriteIn1(kIn1);
    fs::create_directory(folder.Path(".xyh"));  // the name is taken by a folder
    EXPECT_EQ(RunMakeApproximateFile(vemo::SilentProgress()), std::nullopt);
    EXPECT_TRUE(platform.HasMessage(folder.Path(".xyh"))) << platform.MessageLog();
    EXPECT_TRUE(fs::is_directory(folder.Path(".xyh")));
    // A leftover under the result's name with a further suffix would contain ".xyh."; the folder
    // net.xyh itself has no second dot and does not match.
    for (const auto& entry : fs::directory_iterator(folder.Dir()))
        EXPECT_EQ(entry.path().string().find(".xyh."), std::string::npos) << entry.path();
}

TEST_F(ApproximateFileCommandTest, ACancelledChoiceEndsQuietly) {
    // Drops the path that SetUp scripted, so the dialog has no file to give.
    platform.dialogPaths.clear();
    EXPECT_EQ(RunMakeApproximateFile(vemo::SilentProgress()), std::nullopt);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(fs::exists(folder.Path(".xyh")));
}

}  // namespace

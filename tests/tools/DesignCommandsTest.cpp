/*
 * Drives the design commands through a fake platform: scripted dialog paths go in, and the files
 * written, messages and opened documents are checked. A simulation reads a scheme from a temporary
 * folder together with the numbers in "random.dat", and writes its observation file beside the
 * scheme. The plane and level results then go into the matching adjustment, and the plane one must
 * come back to known coordinates. Dialog paths have to be set before the command that asks for
 * them, and the random numbers before a simulation that is to succeed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DesignTestSupport.h"
#include "platform/FakePlatform.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/design/DesignCommands.h"

namespace {

using designtest::PutRandomNumbers;
using toolstest::TempFolder;
using vemo::SilentProgress;

TEST(DesignCommandsTest, RandomNumbersAreWrittenAndShownInTheProgramsEditor) {
    TempFolder folder;
    vemo::FakePlatform platform;
    auto path = vemo::RunGenerateRandomNumbers(SilentProgress(), 6, 500);
    ASSERT_TRUE(path);
    EXPECT_EQ(platform.openedDocuments, std::vector<std::string>{vemo::RandomFilePath()});
    EXPECT_TRUE(platform.shownTextFiles.empty());
    // A refused request must not open a document, so the count stays at the one from the first
    // call.
    EXPECT_FALSE(vemo::RunGenerateRandomNumbers(SilentProgress(), 5, 400));
    EXPECT_EQ(platform.openedDocuments.size(), 1u);
}

TEST(DesignCommandsTest, ThePlaneSchemeAdjustsOntoItsCoordinatesWithinItsNoise) {
    struct Case {
        const char* what;
        // Held as a function so that the numbers are written inside the loop, once the case's own
        // folder and platform exist, and not while the table is built.
        std::function<bool()> numbers;  // writes "random.dat"
        double tolerance;               // metres
    };
    const Case cases[] = {
        {"without noise",
         [] {
             // Zeros leave the simulated observations free of noise, which allows a tolerance 60
             // times tighter than in the random case (0.0005 against 0.03 m).
             PutRandomNumbers(200, 0.0);
             return true;
         },
         0.0005},
        {"with tested random numbers",
         [] {
             vemo::CRandomGenerator generator;
             return static_cast<bool>(generator.Generate(6, 500));
         },
         0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        vemo::FakePlatform platform;
        ASSERT_TRUE(c.numbers());
        auto in2 = designtest::SimulatePlaneScheme(folder, platform);
        ASSERT_TRUE(in2) << platform.MessageLog();
        EXPECT_EQ(*in2, folder.Path("design.in2"));
        EXPECT_TRUE(vemo::FileExists(folder.Path("design.ob2")));
        // The simulation also leaves the global data path pointing at the scheme's folder.
        EXPECT_EQ(strDataPath, folder.Path(""));
        EXPECT_EQ(platform.dialogFilters[0][0].pattern, "*.FA2");

        // The observation file just written becomes the answer to the adjustment's file dialog.
        platform.dialogPaths = {*in2};
        auto report = RunPlaneAdjustment(SilentProgress());
        ASSERT_TRUE(report) << platform.MessageLog();
        auto adjusted = designtest::AdjustedXY(*report);
        auto truth = designtest::TruthXY();
        // The sizes are compared first because AdjustedXY returns an empty map when the report
        // cannot be read. In the loop, adjusted[name] would insert (0, 0) for a missing point,
        // which then shows up as a large difference.
        ASSERT_EQ(adjusted.size(), truth.size());
        for (const auto& [name, xy] : truth) {
            EXPECT_NEAR(adjusted[name].first, xy.first, c.tolerance) << name;
            EXPECT_NEAR(adjusted[name].second, xy.second, c.tolerance) << name;
        }
    }
}

TEST(DesignCommandsTest, TheLevelSchemeWithoutNoiseAdjusts) {
    TempFolder folder;
    vemo::FakePlatform platform;
    PutRandomNumbers(50, 0.0);
    platform.dialogPaths = {folder.CopyExample("design.ob1")};
    auto in1 = vemo::RunSimulateLevelObservations(SilentProgress());
    ASSERT_TRUE(in1) << platform.MessageLog();
    EXPECT_EQ(*in1, folder.Path("design.in1"));
    EXPECT_EQ(platform.dialogTitles[0], "输入高程网模拟方案文件名");
    auto lines = designtest::Lines(*in1);
    // The first 32 characters are three fields of width 10 with a comma after each of the first
    // two: 10 + 1 + 10 + 1 + 10. The rest of the line is not compared.
    EXPECT_EQ(lines[4].substr(0, 32), "       BM1,        P1,    3.4580");

    platform.dialogPaths = {*in1};
    auto report = RunLevelAdjustment(SilentProgress());
    ASSERT_TRUE(report) << platform.MessageLog();
    EXPECT_EQ(*report, folder.Path("design.ou1"));
}

TEST(DesignCommandsTest, TheLevelSchemesBaseNameDropsItsWholeExtension) {
    TempFolder folder;
    vemo::FakePlatform platform;
    PutRandomNumbers(50, 0.0);
    const std::string scheme = toolstest::ReadText(std::string(VEMO_EXAMPLES) + "/design.ob1");
    struct Case {
        const char* chosen;
        const char* written;  // the plan the base names, then the result
    };
    // Only the last extension goes: "a.b.ob1" gives "a.b", and "plan", having none, stays whole.
    for (Case c : {Case{"net.scheme", "net"}, Case{"plan", "plan"}, Case{"a.b.ob1", "a.b"}}) {
        folder.Write(c.chosen, scheme);
        // The scheme is stored under the base name too, since the plan is read from there. For
        // "a.b.ob1" both writes go to the same file.
        folder.Write(std::string(c.written) + ".ob1", scheme);
        platform.dialogPaths = {folder.Path(c.chosen)};
        auto in1 = vemo::RunSimulateLevelObservations(SilentProgress());
        ASSERT_TRUE(in1) << c.chosen << platform.MessageLog();
        EXPECT_EQ(*in1, folder.Path(std::string(c.written) + ".in1"));
    }
}

TEST(DesignCommandsTest, TheGpsSchemeIsSimulatedBesideIt) {
    TempFolder folder;
    vemo::FakePlatform platform;
    PutRandomNumbers(50, 0.0);
    platform.dialogPaths = {folder.CopyExample("design.GFA")};
    auto in2 = vemo::RunSimulateGpsObservations(SilentProgress());
    ASSERT_TRUE(in2) << platform.MessageLog();
    // Unlike the plane and level results, this one adds "_GPS" to the base name and has its
    // extension in capitals.
    EXPECT_EQ(*in2, folder.Path("design_GPS.IN2"));
    auto lines = designtest::Lines(*in2);
    EXPECT_EQ(lines[0], "1.000, 3.000, 2.000");
    EXPECT_EQ(lines[1], "K1, 2000.000, 1000.000");
    EXPECT_EQ(lines[2], "K2, 2000.000, 2500.000");
    // The plane reader takes it: azimuths and distances of each station.
    CRead record;
    ASSERT_TRUE(record.SelectDataFile(in2->c_str()));
    EXPECT_TRUE(record.ReadData()) << platform.MessageLog();
}

TEST(DesignCommandsTest, CancelAndFailureOpenNothing) {
    TempFolder folder;
    vemo::FakePlatform platform;
    // An empty path stands for a cancelled dialog, one for each of the three commands. Cancelling
    // is no error, so no message may appear.
    platform.dialogPaths = {"", "", ""};
    EXPECT_FALSE(vemo::RunSimulatePlaneObservations(SilentProgress()));
    EXPECT_FALSE(vemo::RunSimulateLevelObservations(SilentProgress()));
    EXPECT_FALSE(vemo::RunSimulateGpsObservations(SilentProgress()));
    EXPECT_TRUE(platform.messages.empty());
    // No random.dat: each simulation says so and leaves no result.
    platform.dialogPaths = {folder.CopyExample("design.FA2"), folder.CopyExample("design.ob1"),
                            folder.CopyExample("design.GFA")};
    EXPECT_FALSE(vemo::RunSimulatePlaneObservations(SilentProgress()));
    EXPECT_FALSE(vemo::RunSimulateLevelObservations(SilentProgress()));
    EXPECT_FALSE(vemo::RunSimulateGpsObservations(SilentProgress()));
    // Exactly one message per command: a second one for the same failure would break the count.
    EXPECT_EQ(platform.messages.size(), 3u) << platform.MessageLog();
    EXPECT_FALSE(vemo::FileExists(folder.Path("design.in2")));
    EXPECT_FALSE(vemo::FileExists(folder.Path("design.in1")));
    EXPECT_FALSE(vemo::FileExists(folder.Path("design_GPS.IN2")));
}

}  // namespace

namespace {

// A result path taken by a folder cannot be replaced: every design writer
// says so, names the file, and leaves the folder as it was.
TEST(DesignCommandsTest, ResultsThatCannotBeWrittenAreNamed) {
    struct Case {
        const char* example;
        const char* blocked;  // the result the folder stands in for
        // The three simulations share this signature, so a plain function pointer can hold any of
        // them.
        std::optional<std::string> (*run)(vemo::Progress&);
    };
    // The plane scheme appears twice because it writes two files, and each is blocked in turn.
    const Case cases[] = {
        {"design.FA2", "design.ob2", vemo::RunSimulatePlaneObservations},
        {"design.FA2", "design.in2", vemo::RunSimulatePlaneObservations},
        {"design.ob1", "design.in1", vemo::RunSimulateLevelObservations},
        {"design.GFA", "design_GPS.IN2", vemo::RunSimulateGpsObservations},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        vemo::FakePlatform platform;
        // Valid numbers are supplied so that the run gets as far as writing its results and does
        // not fail earlier for want of them.
        PutRandomNumbers(200, 0.0);
        // The folder must be there before the command runs, as it is what keeps the result from
        // being put in place.
        std::filesystem::create_directories(folder.Path(c.blocked));
        platform.dialogPaths = {folder.CopyExample(c.example)};
        EXPECT_FALSE(c.run(SilentProgress())) << c.blocked;
        EXPECT_TRUE(platform.HasMessage(folder.Path(c.blocked))) << platform.MessageLog();
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path(c.blocked)));
        // A failed write must not leave its temporary file beside the target either.
        EXPECT_FALSE(vemo::FileExists(folder.Path(c.blocked) + ".vemo-tmp"));
    }
}

}  // namespace

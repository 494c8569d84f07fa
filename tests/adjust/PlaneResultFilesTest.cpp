// The plane result files byte for byte against expected files built from the
// file layouts and an independent dense least-squares solution of the same
// small network (fixtures/golden_plane.py writes them): two known points, two
// unknown points, three direction sets, three distances and one azimuth.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/adjust/FailedResultWrites.h"
#include "tests/adjust/PlaneTestNetwork.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/plane/Breakthrough.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

// One run: angle unit, unit weight, and the stem of its expected files (the
// .IFO and .gtt do not depend on the angle unit; the .cor on neither).
struct Run {
    int angleUnit;
    int unitWeight;
    const char* stem;
    const char* answerStem;
};

class PlaneResultFiles : public ::testing::TestWithParam<Run> {
protected:
    void SetUp() override {
        vemo::AppSettings().m_nAngleUnitType = GetParam().angleUnit;
        vemo::AppSettings().m_nUnitWeightType = GetParam().unitWeight;
        vemo::AppSettings().m_nDecimalXY = 4;
        vemo::AppSettings().m_fIterationLimit = 10.0f;
    }
    void ExpectSameFile(const char* ext, const std::string& expected) {
        const std::string got = ReadBytes(strDataPath + strNetName + ext);
        const std::string want = ReadBytes(std::string(VEMO_FIXTURES) + "/" + expected);
        ASSERT_FALSE(want.empty()) << expected;
        EXPECT_TRUE(got == want) << ext << ": " << FirstDifference(got, want);
    }

    ScopedDataFolder folder{"golden"};
    vemo::FakePlatform platform;
};

}  // namespace

TEST_P(PlaneResultFiles, MatchTheExpectedFilesByteForByte) {
    // The request and tunnel guide files are answered whatever the angle unit,
    // always in D.MMSS.
    for (const char* ext : {".IFI", ".gti"})
        fs::copy_file(std::string(VEMO_FIXTURES) + "/golden" + ext, strDataPath + "golden" + ext);
    const int result = testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings());
    ASSERT_EQ(result, 1) << platform.MessageLog();
    const std::string stem = GetParam().stem, answer = GetParam().answerStem;
    ExpectSameFile(".ou2", stem + ".ou2");
    ExpectSameFile(".map", stem + ".map");
    ExpectSameFile(".cor", "golden.cor");
    ExpectSameFile(".IFO", answer + ".IFO");
    ExpectSameFile(".gtt", answer + ".gtt");

    // The guide's bad lines, each told once, in file order.
    std::vector<std::string> texts;
    for (const auto& m : platform.messages) texts.push_back(m.text);
    const std::string gti = strDataPath + "golden.gti";
    const std::vector<std::string> expected = {
        "点a不存在!",
        "读贯通误差引导文件5行出错",
        "贯通误差引导文件" + gti + "第6行:点A与定向点A重合,该隧道不能计算!",
        "读贯通误差引导文件7行出错",
        "平差完毕!",
    };
    EXPECT_EQ(texts, expected);
}

// Under the a-posteriori unit weight sigma0 comes from the residuals (the
// listings' value for the .map sides, the answers and the tunnel file, the
// report's value for the report); under the 400-gon unit it stays in arc
// seconds, so the precisions do not change with the unit.
INSTANTIATE_TEST_SUITE_P(Settings, PlaneResultFiles,
                         ::testing::Values(Run{1, 0, "golden", "golden"},
                                           Run{2, 0, "golden_gon", "golden"},
                                           Run{1, 1, "golden_post", "golden_post"},
                                           Run{2, 1, "golden_gon_post", "golden_post"}),
                         [](const auto& info) {
                             const std::string stem = info.param.stem;
                             return stem == "golden" ? std::string("degrees") : stem.substr(7);
                         });

namespace {

class PlaneResultFailures : public ::testing::Test {
protected:
    void SetUp() override {
        vemo::AppSettings().m_nAngleUnitType = 1;
        vemo::AppSettings().m_fIterationLimit = 10.0f;
    }
    ScopedDataFolder folder{"golden"};
};

}  // namespace

// A result that cannot be put in place (here a folder stands under its name)
// is reported with its path and stops the run: no "平差完毕!", no later file.
TEST_F(PlaneResultFailures, AResultThatCannotBeWrittenStopsTheRun) {
    struct Case {
        const char* blocked;
        std::vector<const char*> absent;  // files the run must not leave
    };
    const Case cases[] = {
        {".ou2", {".map"}},
        {".cor", {".map"}},
        {".map", {}},
    };
    for (const Case& c : cases) {
        for (const char* ext : {".ou2", ".cor", ".map"})
            fs::remove_all(strDataPath + "golden" + ext);
        fs::create_directory(strDataPath + "golden" + c.blocked);
        vemo::FakePlatform platform;
        const int result = testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings());
        EXPECT_EQ(result, 0) << c.blocked;
        EXPECT_TRUE(platform.HasMessage(strDataPath + "golden" + c.blocked))
            << c.blocked << ": " << platform.MessageLog();
        EXPECT_FALSE(platform.HasMessage("平差完毕!")) << c.blocked;
        for (const char* ext : c.absent)
            EXPECT_FALSE(fs::exists(strDataPath + "golden" + ext)) << c.blocked << " " << ext;
    }
}

// A run whose result files cannot be written (the device is full, the files
// are larger than the process may write) says which file and why, and leaves
// the previous run's report, coordinates and graph file byte for byte: no
// mixed set, no file of its own.
TEST_F(PlaneResultFailures, AFailedResultWriteLeavesThePreviousSetWhole) {
    vemo::FakePlatform platform;
    failedwrites::ExpectThePreviousSetKept(folder, platform, {".ou2", ".cor", ".map"}, [&] {
        return testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings()) == 1;
    });
}

// A result file cannot even be created (the device holds no more names):
// the previous run's set stays byte for byte, and the message names the file.
// The device is given ever more names until the run has enough, so the
// coordinate file is among the files that could not be created, however many
// temporary files the run makes before it.
TEST_F(PlaneResultFailures, ACoordinateFileThatCannotBeCreatedLeavesThePreviousSetWhole) {
    bool corRefused = false, finished = false;
    for (int leave = 0; leave < 32 && !finished; ++leave) {
        SCOPED_TRACE("names left: " + std::to_string(leave));
        ScopedFullDevice device(folder.Dir());
        if (!device.Mounted()) GTEST_SKIP() << "a tmpfs could not be mounted";
        for (const char* ext : {".ou2", ".cor", ".map"})
            std::ofstream(folder.Path(ext), std::ios::binary) << "old";
        device.UseUpNames(leave);
        vemo::FakePlatform platform;
        finished = testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings()) == 1;
        if (finished) break;
        corRefused = corRefused || platform.HasMessage(folder.Path(".cor"));
        for (const char* ext : {".ou2", ".cor", ".map"})
            EXPECT_EQ(ReadBytes(folder.Path(ext)), "old") << ext;
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(corRefused);
}

// A data file whose name takes all but a few of the 255 bytes a name may have
// still gets its results: the temporary names do not grow with it.
TEST(PlaneLongName, ANetworkWhoseNameNearlyFillsTheLimitGetsItsResults) {
    std::string name;
    while (name.size() + 3 <= 250 - 4) name += "测";
    ScopedDataFolder folder(name);
    vemo::AppSettings().m_nAngleUnitType = 1;
    vemo::AppSettings().m_fIterationLimit = 10.0f;
    vemo::FakePlatform platform;
    ASSERT_EQ(testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings()), 1)
        << platform.MessageLog();
    EXPECT_EQ(ReadBytes(folder.Path(".cor")),
              ReadBytes(std::string(VEMO_FIXTURES) + "/golden.cor"));
    for (const char* ext : {".ou2", ".map"}) EXPECT_FALSE(ReadBytes(folder.Path(ext)).empty());
}

// The answer and tunnel files are extras: when one cannot be put in place the
// user is told with the system's reason, and the adjustment still completes.
TEST_F(PlaneResultFailures, ExtraFilesThatCannotBeWrittenAreReported) {
    const std::string isFolder = std::string(":") + std::strerror(EISDIR) + "!";
    struct Case {
        const char* input;
        const char* output;
        const char* blocked;  // a folder stands under this name
        std::string message;
        const char* caption;
    };
    const Case cases[] = {
        {".IFI", ".IFO", ".IFO", "写文件'%s'出错" + isFolder, "VEMO-PLORIN"},
        {".gti", ".gtt", ".gtt", "写文件'%s'出错" + isFolder, "VEMO-PLORIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        fs::remove_all(folder.Dir());
        fs::create_directories(folder.Dir());
        fs::copy_file(std::string(VEMO_FIXTURES) + "/golden" + c.input,
                      strDataPath + "golden" + c.input);
        fs::create_directory(strDataPath + "golden" + c.blocked);
        vemo::FakePlatform platform;
        const int result = testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings());
        EXPECT_EQ(result, 1);
        const std::string text =
            vemo::FormatText(c.message.c_str(), (strDataPath + "golden" + c.output).c_str());
        bool found = false;
        for (const auto& m : platform.messages) {
            if (m.text != text) continue;
            found = true;
            EXPECT_EQ(m.caption, c.caption);
        }
        EXPECT_TRUE(found) << text << "\n" << platform.MessageLog();
        EXPECT_TRUE(platform.HasMessage("平差完毕!"));
    }
}

// From the tunnel guide through the adjustment to the break-through report.
TEST(PlaneBreakthrough, GuideAdjustmentAndReport) {
    ScopedDataFolder folder("golden");
    vemo::AppSettings().m_nAngleUnitType = 1;
    vemo::AppSettings().m_fIterationLimit = 10.0f;
    fs::copy_file(std::string(VEMO_FIXTURES) + "/golden.gti", folder.Path(".gti"));
    vemo::FakePlatform platform;
    ASSERT_EQ(testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings()), 1)
        << platform.MessageLog();
    EXPECT_EQ(RunBreakthroughError(vemo::SilentProgress()), folder.Path(".gto"));
    std::vector<std::string> lines;
    ASSERT_TRUE(vemo::ReadTextLines(folder.Path(".gto"), lines));
    ASSERT_EQ(lines.size(), 5u);
    // "%8s   %8s       %8s    %8s": the Chinese name takes 5 of its 8 bytes.
    const std::string names = "       A         P1              B       隧洞2         ";
    EXPECT_EQ(lines[3].substr(0, names.size()), names);
    EXPECT_EQ(lines[4].substr(0, names.size()), names);
    EXPECT_NE(lines[3], lines[4]);  // another break-through point and direction
    EXPECT_FALSE(fs::exists(folder.Path(".gtt")));
}

// Guide values no survey has would overflow the propagation: each such line
// is a line error, and only the sound tunnel reaches the intermediate file.
TEST(PlaneBreakthrough, GuideValuesOutOfRangeAreLineErrors) {
    ScopedDataFolder folder("golden");
    vemo::AppSettings().m_nAngleUnitType = 1;
    vemo::AppSettings().m_fIterationLimit = 10.0f;
    std::ofstream(folder.Path(".gti"), std::ios::binary) << "A P1 B 隧洞2 GT 3500 1e300 45.3\n"
                                                            "A P1 B 隧洞2 GT -2e9 2800 45.3\n"
                                                            "A P1 B 隧洞2 GT 3500 2800 400\n"
                                                            "A P1 B 隧洞2 GT 3500 2800 45.3\n";
    vemo::FakePlatform platform;
    ASSERT_EQ(testnet::AdjustGoldenNetwork(folder.Files(), vemo::AppSettings()), 1)
        << platform.MessageLog();
    std::vector<std::string> texts;
    for (const auto& m : platform.messages) texts.push_back(m.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"读贯通误差引导文件1行出错", "读贯通误差引导文件2行出错",
                                        "读贯通误差引导文件3行出错", "平差完毕!"}));
    std::vector<std::string> lines;
    ASSERT_TRUE(vemo::ReadTextLines(folder.Path(".gtt"), lines));
    EXPECT_EQ(lines.size(), 14u);  // one block: sigma0, five points, eight cofactor rows
}

// A colleague's network in a shared folder (sticky, as a common folder is),
// run again by another user (the administrator plays both): a result file
// that is the colleague's stops the run before it computes, with a message
// that names the file and its owner; every file stays as it was, and the run
// leaves nothing of its own.
TEST(PlaneResultFilesOfAColleague, StopTheRunBeforeItComputesWithTwoUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator can be two users";
    constexpr uid_t kOwner = 4242, kSaver = 4243;
    for (const char* ext : {".ou2", ".cor", ".map"}) {
        SCOPED_TRACE(ext);
        ScopedDataFolder folder{"golden"};
        fs::permissions(folder.Dir(), fs::perms::all | fs::perms::sticky_bit);
        const std::string path = folder.Path(ext);
        const std::string text = std::string("a colleague's ") + ext + "\r\n";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(chown(path.c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kSaver) != 0 || setuid(kSaver) != 0) _exit(1);
            vemo::FakePlatform platform;
            CRead record;
            testnet::BuildGoldenNetwork(record);
            const std::vector<double> approximate = record.m_dX;
            int result;
            {
                CPlaneAdjust adjust(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
                result = adjust.Adjust();
            }
            const bool told = platform.messages.size() == 1 &&
                              platform.HasMessage("'" + path + "'属于用户'4242'");
            _exit(result != 0 ? 2 : record.m_dX != approximate ? 3 : told ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the run succeeded, 3: it computed, 4: untold";
        EXPECT_EQ(failedwrites::FilesOf(folder.Dir()),
                  (std::map<std::string, std::string>{{std::string("golden") + ext, text}}));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOwner);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
    }
}

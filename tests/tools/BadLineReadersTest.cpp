// The tools' readers on a file with a line no data file holds (longer than
// any, or with a NUL byte): each stops with its message for a bad line,
// naming the file and the line, never with "cannot open", and gives no result.
#include <gtest/gtest.h>

#include <string>

#include "DesignTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"
#include "vemowin/tools/design/DesignCommands.h"

namespace {

using namespace std::string_literals;
using Command = std::optional<std::string> (*)(vemo::Progress&);

// Line 2 of text made bad: a NUL byte inside its first word, or so many
// blanks before it that it is too long.
std::string WithBadSecondLine(std::string text, bool nul) {
    const size_t line2 = text.find('\n') + 1;
    if (nul)
        text.insert(line2 + 1, "\0"s);
    else
        text.insert(line2, std::string(vemo::kMaxDataLineBytes, ' '));
    return text;
}

TEST(BadLineReaders, EachToolRefusesABadLineWithItsMessage) {
    struct Case {
        const char* what;
        Command run;
        const char* example;
        bool badRandomFile;  // random.dat has the bad line, the example is whole
        std::string (*message)(const std::string& path);  // of the file with the bad line
    } cases[] = {
        {"coordinate conversion", vemo::RunXyToBl, "coords.XY_I", false,
         [](const std::string& p) { return vemo::FileLineErrorText(p, 2); }},
        {"plane transform", vemo::RunHelmertTransform, "transform.XYXY_I", false,
         [](const std::string& p) { return vemo::FileLineErrorText(p, 2); }},
        {"plane scheme", vemo::RunSimulatePlaneObservations, "design.FA2", false,
         [](const std::string& p) { return "文件格式错!\n文件'" + p + "'第2行"; }},
        {"levelling scheme", vemo::RunSimulateLevelObservations, "design.ob1", false,
         [](const std::string& p) { return "方案文件格式错!\n文件'" + p + "'第2行"; }},
        {"GPS scheme", vemo::RunSimulateGpsObservations, "design.GFA", false,
         [](const std::string& p) { return "方案文件格式错!\n文件'" + p + "'第2行"; }},
        {"random numbers", vemo::RunSimulateLevelObservations, "design.ob1", true,
         [](const std::string& p) { return vemo::FileLineErrorText(p, 2); }},
    };
    for (const Case& c : cases)
        for (const bool nul : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (nul ? ", NUL" : ", too long"));
            toolstest::TempFolder folder;
            vemo::FakePlatform platform;
            designtest::PutRandomNumbers(400, 0.0);
            const std::string path = folder.CopyExample(c.example);
            const std::string bad = c.badRandomFile ? vemo::RandomFilePath() : path;
            const std::string before = ReadBytes(bad);
            std::ofstream(bad, std::ios::binary | std::ios::trunc)
                << WithBadSecondLine(before, nul);
            platform.dialogPaths = {path};
            EXPECT_FALSE(c.run(vemo::SilentProgress()));
            ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
            EXPECT_EQ(platform.messages[0].text, c.message(bad));
        }
}

}  // namespace

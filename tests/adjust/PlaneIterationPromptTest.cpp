// The iteration of the plane and the free plane engine, one table over both:
// how many passes run and how many prompts they ask for each answer, that a
// cancel leaves the previous run's files as they were, and that twenty passes end a network that
// never converges. A progress that counts the formation passes steers the runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/adjust/PlaneFreeNetwork.h"
#include "tests/adjust/PlaneNetwork.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/data/ReadFree.h"

namespace fs = std::filesystem;

namespace {

// Counts the phases that form the normal equations, one per pass, and calls
// onPass (with the pass number, from 1) as each opens.
class PassCounter : public vemo::Progress {
public:
    void Open(const std::string& title, int, int) override {
        if (title != "组成法方程 VEMO-PLORIN") return;
        ++passes;
        if (onPass) onPass(passes);
    }
    void SetText(const std::string&) override {}
    void Show(int) override {}
    void Pump() override {}
    bool TakeCancel() override { return false; }
    void Close() override {}

    int passes = 0;
    std::function<void(int)> onPass;
};

// One engine of the table: loads the triangulation (noise as asked,
// approximate coordinates shift metres off) into the record and builds the
// engine on it.
struct EngineKind {
    const char* name;
    std::unique_ptr<CPlaneAdjust> (*make)(CReadFree& record, bool noisy, double shift,
                                          const CNetworkFiles& files,
                                          const vemo::CVemowinSettings& settings,
                                          vemo::Progress& progress);
};

std::unique_ptr<CPlaneAdjust> PlaneEngine(CReadFree& record, bool noisy, double shift,
                                          const CNetworkFiles& files,
                                          const vemo::CVemowinSettings& settings,
                                          vemo::Progress& progress) {
    planetest::LoadNetwork(planetest::Triangulation(noisy), record, shift);
    return std::make_unique<CPlaneAdjust>(record, files, settings, progress);
}

std::unique_ptr<CPlaneAdjust> FreeEngine(CReadFree& record, bool noisy, double shift,
                                         const CNetworkFiles& files,
                                         const vemo::CVemowinSettings& settings,
                                         vemo::Progress& progress) {
    freetest::LoadFreeNetwork(record, planetest::Triangulation(noisy), shift);
    return std::make_unique<CPlaneFreeAdjust>(record, files, settings, progress);
}

const EngineKind kEngines[] = {
    {"plane", PlaneEngine},
    {"free plane", FreeEngine},
};

struct PromptCase {
    const char* name;
    std::vector<vemo::MsgAnswer> answers;  // empty: Yes to every prompt
    bool noisy;
    double shift;       // metres
    bool neverSettles;  // every pass finds point 3 half a metre off
    int result, passes, prompts;
};

const PromptCase kCases[] = {
    {"small corrections need no prompt", {}, false, 0.0, false, 1, 1, 0},
    {"No at the first prompt ends the iteration",
     {vemo::MsgAnswer::No},
     false,
     3.0,
     false,
     1,
     1,
     1},
    {"No at the second prompt ends the iteration",
     {vemo::MsgAnswer::Yes, vemo::MsgAnswer::No},
     false,
     3.0,
     false,
     1,
     2,
     2},
    {"Cancel at the first prompt stops the run",
     {vemo::MsgAnswer::Cancel},
     true,
     2.0,
     false,
     0,
     1,
     1},
    {"Yes at every prompt stops after twenty passes", {}, false, 0.0, true, 1, 20, 20},
};

class PlaneIterationPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        settings.m_fIterationLimit = 0.1f;
        settings.m_nUnitWeightType = 1;
        settings.m_nAngleUnitType = 1;
    }
    int Prompts() const {
        int n = 0;
        for (const auto& m : fake.messages) n += m.text.find("继续迭代否?") != std::string::npos;
        return n;
    }

    ScopedDataFolder folder{"net"};
    vemo::CVemowinSettings settings;
    vemo::FakePlatform fake;
};

TEST_F(PlaneIterationPrompt, PassesAndPromptsFollowTheAnswers) {
    for (const EngineKind& engine : kEngines)
        for (const PromptCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << engine.name << ": " << c.name);
            fake.messages.clear();
            fake.answers.assign(c.answers.begin(), c.answers.end());
            // The previous run's files, which a cancelled run leaves alone.
            for (const char* ext : {".ou2", ".cor", ".map"})
                std::ofstream(folder.Path(ext), std::ios::binary) << ext;
            CReadFree record;
            PassCounter progress;
            if (c.neverSettles) progress.onPass = [&](int) { record.m_dX[3] += 0.5; };
            std::unique_ptr<CPlaneAdjust> adjust =
                engine.make(record, c.noisy, c.shift, folder.Files(), settings, progress);
            EXPECT_EQ(adjust->Adjust(), c.result) << fake.MessageLog();
            EXPECT_EQ(progress.passes, c.passes);
            EXPECT_EQ(Prompts(), c.prompts) << fake.MessageLog();
            EXPECT_EQ(fake.HasMessage("平差完毕!"), c.result == 1);
            adjust.reset();  // closes the report
            for (const char* ext : {".ou2", ".cor", ".map"})
                EXPECT_EQ(ReadBytes(folder.Path(ext)) == ext, c.result != 1) << ext;
        }
}

}  // namespace

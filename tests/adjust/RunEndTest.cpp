// How a run's end leaves the result files, engine by engine: a run that runs
// out of memory at any phase or step (std::bad_alloc from any allocation,
// whether the engine catches it and says 内存不足 or it leaves the engine)
// leaves the previous results byte for byte, or, when it came after the
// results went in, the whole new set; and 取消 at "继续迭代否?" of the
// variance-component estimation leaves the previous files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/adjust/PlaneFreeNetwork.h"
#include "tests/adjust/PlaneNetwork.h"
#include "tests/data/LevelFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/data/ReadFree.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The folder's files but the network's input and the list of its reading, which a
// levelling run writes.
Files FilesOf(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() != ".IN1" && entry.path().filename() != "ErrorList.txt")
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// Throws std::bad_alloc at its throwAt-th step (0: never), as an allocation
// anywhere in a phase would, and counts the steps: every opening of a phase,
// every text and every step shown or letting events through. (No destructor
// opens or shows a phase, so a throw never ends the program.)
class ThrowingProgress : public vemo::Progress {
public:
    void Open(const std::string&, int, int) override { Hit(); }
    void SetText(const std::string&) override { Hit(); }
    void Show(int) override { Hit(); }
    void Pump() override { Hit(); }
    bool TakeCancel() override { return false; }
    void Close() override {}
    std::chrono::milliseconds Interval() const override { return std::chrono::milliseconds{0}; }

    int throwAt = 0;
    int calls = 0;

private:
    void Hit() {
        if (++calls == throwAt) throw std::bad_alloc();
    }
};

struct EngineCase {
    const char* name;
    std::vector<std::string> results;  // the run's result files
    // Loads the network and runs the engine on it: its return value.
    std::function<int(const ScopedDataFolder&, const vemo::CVemowinSettings&, vemo::Progress&)> run;
};

const EngineCase kEngines[] = {
    {"plane",
     {"net.ou2", "net.cor", "net.map"},
     [](const ScopedDataFolder& folder, const vemo::CVemowinSettings& settings,
        vemo::Progress& progress) {
         CReadFree record;
         planetest::LoadNetwork(planetest::Triangulation(true), record, 0.0);
         return CPlaneAdjust(record, folder.Files(), settings, progress).Adjust();
     }},
    {"free plane",
     {"net.ou2", "net.cor", "net.map"},
     [](const ScopedDataFolder& folder, const vemo::CVemowinSettings& settings,
        vemo::Progress& progress) {
         CReadFree record;
         freetest::LoadFreeNetwork(record, planetest::Triangulation(true), 0.0);
         return CPlaneFreeAdjust(record, folder.Files(), settings, progress).Adjust();
     }},
    {"levelling",
     {"net.ou1", "net.lev"},
     [](const ScopedDataFolder& folder, const vemo::CVemowinSettings& settings,
        vemo::Progress& progress) {
         CReadLevel record;
         const std::string text = ReadBytes(std::string(VEMO_EXAMPLES) + "/level.IN1");
         if (leveltest::ReadLevelText(record, folder.Dir().string() + "/", text) != 1) return -1;
         return CLevelAdjust(record, folder.Files(), settings, progress).Adjust();
     }},
    {"variance components",
     {"net.ouf", "XYZ.dat", "netf.in2"},
     [](const ScopedDataFolder& folder, const vemo::CVemowinSettings& settings,
        vemo::Progress& progress) {
         CRead record;
         planetest::LoadNetwork(planetest::Triangulation(true), record, 0.0);
         return CVarianceComponentAdjust(record, folder.Files(), settings, progress)
             .EstimateVarianceComponents();
     }},
};

class RunEnd : public ::testing::Test {
protected:
    void SetUp() override {
        settings.m_fIterationLimit = 0.1f;
        vemo::AppSettings() = settings;
    }
    // Writes a previous run's results; the folder as it then stands.
    Files WritePrevious(const EngineCase& engine) {
        for (const fs::path& entry : fs::directory_iterator(folder.Dir())) fs::remove_all(entry);
        for (const std::string& name : engine.results)
            std::ofstream(folder.File(name), std::ios::binary) << "a previous run's " << name;
        return FilesOf(folder.Dir());
    }

    ScopedDataFolder folder{"net"};
    vemo::CVemowinSettings settings;
    vemo::FakePlatform fake;
};

}  // namespace

TEST_F(RunEnd, AnExceptionAtAnyPhaseLeavesThePreviousResultsOrTheWholeNewSet) {
    for (const EngineCase& engine : kEngines) {
        SCOPED_TRACE(engine.name);
        WritePrevious(engine);
        ThrowingProgress clean;
        ASSERT_EQ(engine.run(folder, settings, clean), 1) << fake.MessageLog();
        const Files whole = FilesOf(folder.Dir());
        ASSERT_GT(clean.calls, 3);
        // Every call on small runs; on long ones a spread of them.
        const int stride = std::max(1, clean.calls / 150);
        for (int at = 1; at <= clean.calls; at += stride) {
            SCOPED_TRACE(at);
            const Files previous = WritePrevious(engine);
            ThrowingProgress progress;
            progress.throwAt = at;
            fake.messages.clear();
            bool thrown = false;
            try {
                engine.run(folder, settings, progress);
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
            // Where the engine catches the exception itself it says so; the
            // files are the same either way.
            if (!thrown) {
                EXPECT_TRUE(fake.HasMessage("内存不足")) << fake.MessageLog();
            }
            const Files after = FilesOf(folder.Dir());
            EXPECT_TRUE(after == previous || after == whole) << testing::PrintToString(after);
        }
    }
}

TEST_F(RunEnd, CancelAtTheVarianceIterationPromptLeavesThePreviousFiles) {
    const Files previous = WritePrevious(kEngines[3]);
    CRead record;
    planetest::LoadNetwork(planetest::Triangulation(true), record, 3.0);
    fake.answers = {vemo::MsgAnswer::Cancel};
    {
        CVarianceComponentAdjust engine(record, folder.Files(), settings, vemo::SilentProgress());
        EXPECT_EQ(engine.EstimateVarianceComponents(), 0);
    }
    EXPECT_TRUE(fake.HasMessage("继续迭代否?")) << fake.MessageLog();
    EXPECT_EQ(FilesOf(folder.Dir()), previous);
}

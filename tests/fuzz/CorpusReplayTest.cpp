// Every file of the fuzz targets' regression corpus (fuzz/corpus/<target>/)
// runs through its target in the normal build: no crash (the sanitizer build
// of the suite catches memory errors too), and no result file holds a number
// that is not finite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz/FuzzTarget.h"
#include "platform/FakePlatform.h"
#include "vemowin/shell/GraphDoc.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const vemo::fuzz::Target* FindTarget(const std::string& name) {
    for (const auto& target : vemo::fuzz::Targets())
        if (target.name == name) return &target;
    return nullptr;
}

}  // namespace

TEST(FuzzCorpus, EveryFolderNamesATargetAndEveryTargetHasInputs) {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(VEMO_FUZZ_CORPUS)) {
        if (!entry.is_directory()) continue;
        folders.insert(entry.path().filename().string());
        EXPECT_NE(FindTarget(entry.path().filename().string()), nullptr) << entry.path();
    }
    for (const auto& target : vemo::fuzz::Targets())
        EXPECT_TRUE(folders.count(target.name)) << "no regression corpus for " << target.name;
}

TEST(FuzzCorpus, EveryInputRunsWithFiniteResults) {
    int inputs = 0;
    for (const auto& folder : fs::directory_iterator(VEMO_FUZZ_CORPUS)) {
        const vemo::fuzz::Target* target = FindTarget(folder.path().filename().string());
        if (!target) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            const auto found = vemo::fuzz::RunInput(target->body, ReadBytes(file.path()));
            EXPECT_TRUE(found.empty()) << file.path() << ": " << found.front();
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

// The fixed networks beside the fuzzed files must adjust, or the targets
// would never reach the code that reads those files: each seed runs through
// to the file its reader feeds.
TEST(FuzzCorpus, SeedsReachTheFilesTheirReadersFeed) {
    const struct {
        const char* target;
        const char* seed;
        std::vector<const char*> results;
    } cases[] = {
        {"adjust_plane", "network", {"net.ou2", "net.map"}},
        {"adjust_level", "example", {"net.ou1", "net.lev"}},
        {"read_h0", "heights", {"net.ou1", "net.lev"}},
        {"read_xy0", "coordinates", {"net.ou2"}},
        {"read_free_xy0", "example", {"net.ou2", "net.cor"}},
        {"read_net", "triangles", {"net.ou2"}},
        {"read_xyh", "points", {"net.ou2"}},
        {"read_ct", "centring", {"net.ou2"}},
        {"read_ifi", "request", {"net.IFO"}},
        {"read_gti", "guide", {"net.gto"}},
        {"read_gtt", "block", {"net.gto"}},
        {"read_pin", "stakes", {"net.JZB"}},
        {"read_xyz_i", "example", {"net.BLH_O"}},
        {"read_blh_i", "example", {"net.XYZ_O"}},
        {"read_bl_i", "example", {"net.XY_O"}},
        {"read_xy_i", "example", {"net.BL_O"}},
        {"read_xyxy_i", "example", {"net.XYXY_O.three", "net.XYXY_O.helmert", "net.XYXY_O.affine"}},
        {"read_xyzxyz_i", "example", {"net.XYZXYZ_O"}},
        {"read_sv", "example", {"net.in2"}},
        {"read_pg0", "example", {"out.in2"}},
        {"read_sz0", "example", {"out.in1"}},
        {"read_dna", "example", {"out.IN1"}},
        {"read_gts", "example", {"out.in2"}},
        {"read_ou2", "example", {"net_rt2.doc"}},
        {"read_ou1", "example", {"net_rt1.doc"}},
        {"read_fa2", "example", {"net.ob2", "net.in2"}},
        {"read_ob2", "plan", {"net.in2"}},
        {"read_ob1", "example", {"net.in1"}},
        {"read_gfa", "example", {"net_GPS.IN2"}},
        {"overlay_ou2", "report", {"net-net.dxy", "net.sc2", "nety.ob2"}},
        {"link_ou2", "engine", {"net.rt2"}},
        {"link_ou1", "example", {"net.rt1"}},
        {"link_level_table", "example", {"net.txt"}},
        {"read_ini", "defaults", {"net.XY_O", "net.BL_O", "net.ou2"}},
        {"book_pg0", "example", {"net_ta1.doc"}},
        {"book_sz0", "example", {"net.ta2.doc"}},
        {"closure_cli", "routes", {"net.clo"}},
        {"closure_gci", "routes", {"net.gco"}},
        {"gross_error", "example", {"net.ouc"}},
        {"variance_components", "example", {"net.ouf"}},
        {"optimize_design", "example", {"net.ou2", "net.sc2", "nety.ob2", "nety.in2"}},
        {"simulated_grid", "small", {"simu.in2", "simu.ou2"}},
    };
    for (const auto& c : cases) {
        const vemo::fuzz::Target* target = FindTarget(c.target);
        ASSERT_NE(target, nullptr) << c.target;
        const fs::path seed = fs::path(VEMO_FUZZ_CORPUS) / c.target / c.seed;
        ASSERT_TRUE(fs::exists(seed)) << seed;
        EXPECT_TRUE(vemo::fuzz::RunInput(target->body, ReadBytes(seed)).empty()) << c.target;
        for (const char* result : c.results)
            EXPECT_TRUE(fs::exists(vemo::fuzz::Workspace().Folder() + result))
                << c.target << ": " << result;
    }
}

// Every receive kind creates its data file, so the seeds of the received
// records must be found in what the kinds stored: each is a whole transfer
// (records, end record, checksum) that one kind takes, and a point named
// INFINITY is stored as its name, no finding of the search.
TEST(FuzzCorpus, ReceiveSeedsAreStored) {
    const vemo::fuzz::Target* target = FindTarget("link_receive");
    ASSERT_NE(target, nullptr);
    const struct {
        const char* seed;
        const char* dataFile;
        const char* stored;
    } cases[] = {
        {"known-points", "k0.SDX", "INFINITY,   100.0000,   200.0000,    50.0000"},
        {"observations", "k1.PG0", "#,     NAN,    90.12300,    45.50000,2"},
        {"detail-points", "k5.XYZ", "   13,    -4.0000,    5.5000,   -1.0000"},
    };
    for (const auto& c : cases) {
        const fs::path seed = fs::path(VEMO_FUZZ_CORPUS) / "link_receive" / c.seed;
        EXPECT_TRUE(vemo::fuzz::RunInput(target->body, ReadBytes(seed)).empty()) << c.seed;
        const std::string stored = ReadBytes(vemo::fuzz::Workspace().Folder() + c.dataFile);
        EXPECT_NE(stored.find(c.stored), std::string::npos) << c.seed << ": " << stored;
    }
}

// The .MAP reader writes no file to look for: its seed must read as a graph,
// or the target would never reach the drawing.
TEST(FuzzCorpus, MapSeedReadsAsAGraph) {
    vemo::FakePlatform platform;
    vemo::CVemowinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(std::string(VEMO_FUZZ_CORPUS) + "/read_map/example", 1));
    EXPECT_EQ(doc.m_nPoint, 4);
    EXPECT_EQ(doc.m_nLineCount, 13);
    EXPECT_TRUE(platform.messages.empty());
}

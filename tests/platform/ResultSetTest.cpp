// The result files of one run go in place together, and the temporary files
// a killed run left are cleared by the next writer in their folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

class ResultSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vemo-results-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_dir;
};

const char* const kMembers[] = {"net.ou2", "net.cor", "net.map"};

}  // namespace

// A set goes in place whole; one whose member fails to be written, or one
// that would replace a folder, leaves the previous set whole and no
// temporary file.
TEST_F(ResultSetTest, PutsTheWholeSetInPlaceOrLeavesThePreviousOne) {
    enum Trouble { kNone, kLastWriteFails, kFolderUnderLastName };
    for (const Trouble trouble : {kNone, kLastWriteFails, kFolderUnderLastName}) {
        SCOPED_TRACE(trouble);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        for (const char* name : kMembers) Put(name, "old");
        if (trouble == kLastWriteFails) fs::create_symlink("/dev/full", Path("net.map.vemo-tmp"));
        if (trouble == kFolderUnderLastName) {
            fs::remove(Path("net.map"));
            fs::create_directory(Path("net.map"));
        }
        CResultSet results;
        bool added = true;
        for (const char* name : kMembers) {
            CTextWriter w;
            ASSERT_TRUE(w.Open(Path(name)));
            w.Write("new\n");
            added = added && results.Add(w);
        }
        EXPECT_EQ(added, trouble != kLastWriteFails);
        const bool placed = added && results.PutInPlace();
        EXPECT_EQ(placed, trouble == kNone);
        if (trouble == kFolderUnderLastName) {
            EXPECT_EQ(results.FailedPath(), Path("net.map"));
            EXPECT_EQ(results.Error(), EISDIR);
        }
        results.Discard();
        for (const char* name : {"net.ou2", "net.cor"})
            EXPECT_EQ(ReadBytes(Path(name)), placed ? "new\r\n" : "old") << name;
        if (trouble != kFolderUnderLastName)
            EXPECT_EQ(ReadBytes(Path("net.map")), placed ? "new\r\n" : "old");
        EXPECT_EQ(Names(), (std::vector<std::string>{"net.cor", "net.map", "net.ou2"}));
    }
}

// A set dropped before it went in place (the run stopped) leaves nothing.
TEST_F(ResultSetTest, ASetThatGoesUnplacedLeavesNoTemporaryFile) {
    Put("net.ou2", "old");
    {
        CResultSet results;
        CTextWriter w;
        ASSERT_TRUE(w.Open(Path("net.ou2")));
        w.Write("new\n");
        ASSERT_TRUE(results.Add(w));
    }
    EXPECT_EQ(ReadBytes(Path("net.ou2")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"net.ou2"});
}

// Opening a writer clears the folder's temporary files that no writer holds
// and that have been quiet a while, whatever command left them; a temporary
// file another writer holds, a fresh one, other files, a sub-folder's and a
// folder named like one stay.
TEST_F(ResultSetTest, AWriterClearsTheTemporaryFilesAKilledRunLeft) {
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"other.sc2.vemo-tmp", "held.ou1.vemo-tmp", "fresh.lev.vemo-tmp",
                             "net.IN2", "notes.vemo-tmp.txt"})
        Put(name, "left");
    fs::create_directory(m_dir / "sub");
    fs::create_directory(m_dir / "dir.vemo-tmp");
    Put("sub/deep.ou2.vemo-tmp", "left");
    for (const char* name : {"other.sc2.vemo-tmp", "held.ou1.vemo-tmp", "sub/deep.ou2.vemo-tmp",
                             "net.IN2", "notes.vemo-tmp.txt"})
        fs::last_write_time(m_dir / name, hourAgo);
    const int held = open(Path("held.ou1.vemo-tmp").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);  // as another running writer holds it

    CTextWriter w;
    ASSERT_TRUE(w.Open(Path("net.ou2")));
    EXPECT_TRUE(w.Close());
    close(held);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"dir.vemo-tmp", "fresh.lev.vemo-tmp", "held.ou1.vemo-tmp",
                                        "net.IN2", "net.ou2", "notes.vemo-tmp.txt", "sub"}));
    EXPECT_TRUE(fs::exists(m_dir / "sub/deep.ou2.vemo-tmp"));
}

// A colleague's results in a shared folder (sticky, as a common folder is),
// run again by another user (the administrator plays both): every result
// file of the run's set that is the colleague's stops the run before it
// computes, and one message names them all, so that one fix is enough.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FailedResultWrites.h"
#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"

namespace fs = std::filesystem;

namespace {

using Command = std::optional<std::string> (*)(vemo::Progress&);

TEST(ResultFilesOfAColleague, EveryMemberThatStopsARunIsNamedWithTwoUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator can be two users";
    constexpr uid_t kOwner = 4242, kRunner = 4243;
    struct Case {
        const char* name;
        Command run;
        const char* data;
        std::vector<const char*> members;
    };
    const Case cases[] = {
        {"plane", RunPlaneAdjustment, "plane.IN2", {"plane.ou2", "plane.cor", "plane.map"}},
        {"levelling", RunLevelAdjustment, "level.IN1", {"level.ou1", "level.lev"}},
        {"variance components",
         RunVarianceComponentEstimation,
         "varcomp.IN2",
         {"varcomp.ouf", "XYZ.dat", "varcompf.in2"}},
        {"gross errors", RunLocateGrossErrors, "gross.IN2", {"gross.ouc", "grossc.in2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder{"net"};
        const ScopedFolder home;
        const ScopedXdgFolders xdg{home.Dir()};  // the readers keep their folder there
        fs::permissions(folder.Dir(), fs::perms::all | fs::perms::sticky_bit);
        const std::string data = (folder.Dir() / c.data).string();
        fs::copy_file(std::string(VEMO_EXAMPLES) + "/" + c.data, data);
        for (const char* member : c.members) {
            const std::string path = (folder.Dir() / member).string();
            std::ofstream(path, std::ios::binary) << "a colleague's " << member << "\r\n";
            ASSERT_EQ(chown(path.c_str(), kOwner, kOwner), 0);
            ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        }
        const auto before = failedwrites::FilesOf(folder.Dir());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kRunner) != 0 || setuid(kRunner) != 0)
                _exit(1);
            vemo::FakePlatform platform;
            platform.dialogPaths = {data};
            const bool ran = c.run(vemo::SilentProgress()).has_value();
            // One message, after nothing else, naming every member.
            bool named = platform.messages.size() == 1;
            for (const char* member : c.members)
                named = named && platform.HasMessage("文件'" + (folder.Dir() / member).string() +
                                                     "'属于用户'4242'");
            if (!named) std::fprintf(stderr, "%s\n", platform.MessageLog().c_str());
            _exit(ran ? 2 : named ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the run went on, 3: not one message naming all";
        // The colleague's files stay as they were; the run left nothing of
        // its own (the levelling reader's list of the data, ErrorList.txt,
        // comes before the run).
        auto after = failedwrites::FilesOf(folder.Dir());
        after.erase("ErrorList.txt");
        EXPECT_EQ(after, before);
    }
}

}  // namespace

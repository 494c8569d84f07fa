// A run killed at any step while its set goes in place on a disk, which is
// then mounted again under another device number (a re-plug, a reboot):
// the next writer there settles the set as it would have before, and the
// folder shows the whole previous set or the whole new one, byte for byte,
// and no file of the run. The disk is an image of its own on a loop device,
// in a mount namespace of the test's own; it needs the administrator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ResultSet.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/ResultSetCases.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
using namespace setcases;
namespace fs = std::filesystem;

namespace {

// An ext4 disk image mounted at a folder, each time on a loop device of its
// own: the devices stay attached until the disk goes, so every mount gets
// another device number.
class ScopedDisk {
public:
    ScopedDisk() : m_image(m_folder.File("disk.img")), m_mountPoint(m_folder.File("mnt")) {
        fs::create_directory(m_mountPoint);
        const std::string make =
            "truncate -s 16M " + m_image + " && mkfs.ext4 -q -F " + m_image + " >/dev/null 2>&1";
        m_made = std::system(make.c_str()) == 0;
    }
    ~ScopedDisk() {
        Unmount();
        for (const int loop : m_loops) {
            ioctl(loop, LOOP_CLR_FD, 0);
            close(loop);
        }
    }
    ScopedDisk(const ScopedDisk&) = delete;
    ScopedDisk& operator=(const ScopedDisk&) = delete;

    // Mounts the disk on a new loop device; false when it cannot be.
    bool Mount() {
        if (!m_made) return false;
        // Another process may take a free device first: then another one.
        for (int tries = 0; tries < 20 && !m_mounted; ++tries) {
            const int loop = AttachToFreeLoop();
            if (loop == -1) return false;
            if (loop < 0) continue;
            m_loops.push_back(loop);
            m_mounted = mount(("/proc/self/fd/" + std::to_string(loop)).c_str(),
                              m_mountPoint.c_str(), "ext4", 0, nullptr) == 0;
        }
        rmdir((m_mountPoint + "/lost+found").c_str());  // the file system's own
        return m_mounted;
    }
    void Unmount() {
        if (m_mounted) umount2(m_mountPoint.c_str(), 0);
        m_mounted = false;
    }
    std::string Dir() const { return m_mountPoint + "/"; }
    dev_t Device() const {
        struct stat info {};
        stat(m_mountPoint.c_str(), &info);
        return info.st_dev;
    }

private:
    // The image on a free loop device: its descriptor; -1 when there are no
    // loop devices here, -2 when another process took the device first.
    int AttachToFreeLoop() {
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int number = control >= 0 ? ioctl(control, LOOP_CTL_GET_FREE) : -1;
        if (control >= 0) close(control);
        if (number < 0) return -1;
        // A node of its own: the system's /dev need not hold one for every number.
        const std::string node = m_folder.File("loop" + std::to_string(number));
        if (mknod(node.c_str(), S_IFBLK | 0600, makedev(7, number)) != 0 && errno != EEXIST)
            return -1;
        const int loop = open(node.c_str(), O_RDWR | O_CLOEXEC);
        const int image = open(m_image.c_str(), O_RDWR | O_CLOEXEC);
        const bool attached = loop >= 0 && image >= 0 && ioctl(loop, LOOP_SET_FD, image) == 0;
        const bool taken = !attached && errno == EBUSY;
        if (image >= 0) close(image);
        if (attached) return loop;
        if (loop >= 0) close(loop);
        return taken ? -2 : -1;
    }

    ScopedFolder m_folder;
    std::string m_image, m_mountPoint;
    bool m_made = false, m_mounted = false;
    std::vector<int> m_loops;
};

// Runs body in a child process in a mount namespace of its own: 0 when it
// passed, 1 when a check failed (the child said which), 2 when no disk could
// be mounted there.
int InMountNamespace(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(2);
        const int result = body();
        _exit(result ? result : testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ResultSetRemount, ASetKilledOnADiskMountedAgainUnderAnotherDeviceIsSettled) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a disk needs the administrator";
    const int result = InMountNamespace([] {
        for (const SetAside way : {SetAside::kByLink, SetAside::kByRename}) {
            const ScopedSetAside setAside(way);
            for (const SetCase& c : kSetCases) {
                bool ranToEnd = false;
                for (int kill = 1; !ranToEnd; ++kill) {
                    SCOPED_TRACE(testing::Message()
                                 << NameOf(way) << ", " << c.what << ", killed at step " << kill);
                    ScopedDisk disk;
                    if (!disk.Mount()) return 2;
                    PutFiles(disk.Dir(), Before(c));
                    const dev_t before = disk.Device();
                    ranToEnd = !KilledAtStep(kill, [&] {
                        if (!RunSet(c, disk.Dir())) _exit(1);
                    });
                    disk.Unmount();
                    if (!disk.Mount()) return 2;
                    EXPECT_NE(disk.Device(), before);
                    ExpectOneWholeSetAfterTheNextWriter(c, disk.Dir(), ranToEnd);
                }
            }
        }
        return 0;
    });
    if (result == 2) GTEST_SKIP() << "no loop device or mount namespace here";
    EXPECT_EQ(result, 0);
}

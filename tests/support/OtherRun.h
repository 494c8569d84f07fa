// Another process that holds a folder's lock (CFolderLock), as another run
// putting its results in place there does, until it is let go; or, with
// reader, a read lock on a lock file that an earlier version left open to
// everyone, as a reader of the folder may take.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/TempFiles.h"

class OtherRun {
public:
    explicit OtherRun(const std::string& folder, bool reader = false) {
        int ready[2], done[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(done), 0);
        m_child = fork();
        if (m_child == 0) {
            close(done[1]);  // the test's release closes the last writing end
            const std::string file = folder + std::string(vemo::CFolderLock::kLockFileName);
            std::unique_ptr<vemo::CFolderLock> lock;
            bool held = false;
            if (reader) {
                close(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
                struct flock whole {};
                whole.l_type = F_RDLCK;
                held = fcntl(open(file.c_str(), O_RDONLY), F_OFD_SETLK, &whole) == 0;
            } else {
                lock = std::make_unique<vemo::CFolderLock>(folder, false);
                held = lock->Held();
            }
            char c = held ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(done[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        m_done = done[1];
        for (int fd : {ready[0], ready[1], done[0]}) close(fd);
    }
    ~OtherRun() { Release(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    // Lets the lock go, and waits until the process has ended.
    void Release() {
        if (m_child < 0) return;
        close(m_done);
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    int m_done = -1;
};

// Another process that holds a folder's lock (CFolderLock), as another run
// putting its results in place there does, until it is let go.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/TempFiles.h"

class OtherRun {
public:
    explicit OtherRun(const std::string& folder) {
        int ready[2], done[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(done), 0);
        m_child = fork();
        if (m_child == 0) {
            close(done[1]);  // the test's release closes the last writing end
            const vemo::CFolderLock lock(folder, false);
            char c = lock.Held() ? 'y' : 'n';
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

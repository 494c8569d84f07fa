// A folder on a disk mounted read-only, as a user meets it on a write-
// protected card or a share mounted so: the folder is mounted over itself
// read-only in a mount namespace of a child process's own, which leaves the
// machine as it was. It needs the administrator.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// The outcome of body run with folder read-only: 0 when body returned 0
// (what it checks with EXPECT is printed in the child), 1 when it did not,
// 2 when the folder could not be mounted so.
inline int WithFolderReadOnly(const std::string& folder, const std::function<int()>& body) {
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const char* dir = folder.c_str();
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            _exit(2);
        const int result = body();
        fflush(stdout);
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

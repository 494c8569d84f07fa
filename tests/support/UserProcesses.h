// Processes of other users, for tests that the administrator runs as two or
// three users of the machine (by number: none needs a name), and processes
// that hold something until the test lets them go.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

struct User {
    uid_t uid;
    gid_t gid;  // its group, and the one other group it is in
};

// Becomes user in a child process; ends the child when it cannot.
inline void BecomeOrExit(const User& user) {
    const gid_t groups[] = {user.gid};
    if (setgroups(1, groups) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(9);
}

// Runs body in a child process of user's (of this process's user when null):
// its exit status, -1 when it did not exit.
inline int RunAs(const User* user, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (user) BecomeOrExit(*user);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process (of user's, when given) that does hold, tells the test, and then
// keeps what it holds until the test lets it go (or ends). What hold makes
// must outlive it: the process ends without tidying up.
class Holder {
public:
    explicit Holder(const std::function<void()>& hold, const User* user = nullptr) {
        int ready[2], done[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(done), 0);
        m_child = fork();
        if (m_child == 0) {
            close(done[1]);
            if (user) BecomeOrExit(*user);
            hold();
            char c = 'y';
            (void)!write(ready[1], &c, 1);
            (void)!read(done[0], &c, 1);
            _exit(0);
        }
        // Only the child may write ready: a child that ends before it holds
        // (a user it cannot become, a hold that fails) ends this read too.
        close(ready[1]);
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1) << "the holding process ended before it held";
        m_done = done[1];
        for (int fd : {ready[0], done[0]}) close(fd);
    }
    ~Holder() {
        close(m_done);
        waitpid(m_child, nullptr, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

private:
    pid_t m_child = -1;
    int m_done = -1;
};

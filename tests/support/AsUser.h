// Tests whose names end in AsUser need an ordinary user: root reads, writes
// and replaces files whatever their modes say. They skip when run as root;
// scripts/test.sh, run as root, runs them again (ctest -R AsUser) as an
// unprivileged user of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#define VEMO_SKIP_AS_ROOT()                                                               \
    if (::geteuid() == 0)                                                                 \
    GTEST_SKIP() << "root is not bound by file modes; scripts/test.sh runs this test as " \
                    "an unprivileged user"

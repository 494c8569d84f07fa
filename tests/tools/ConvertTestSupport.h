// The conversion tests' fixture: a temporary data folder, a scripted
// platform, and a profile of the test program's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"

class ConvertTest : public ::testing::Test {
protected:
    // A file of the data folder.
    std::string PathOf(const std::string& name) const { return (folder.Dir() / name).string(); }
    // Writes text to a file of the data folder; returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    bool Exists(const std::string& name) const;
    // The file's lines, without line ends.
    std::vector<std::string> Lines(const std::string& name) const;

    ScopedDataFolder folder{"net"};
    vemo::FakePlatform platform;
};

// The lines of a text written in the test, to compare with a file's lines.
std::vector<std::string> SplitLines(const std::string& text);

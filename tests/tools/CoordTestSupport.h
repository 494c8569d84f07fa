// A temporary folder for the coordinate commands' end-to-end tests: example
// or fixture files copied in, a scripted platform that picks them, and the
// program's settings restored at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"

namespace coordtest {

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    vemo::ReadTextLines(path, lines);
    return lines;
}

class CoordCommandTest : public ::testing::Test {
protected:
    void SetUp() override { vemo::AppSettings() = vemo::CVemowinSettings(); }
    // Copies a file of examples/ (or of the fixtures when fixture is true)
    // into the folder and scripts the next file dialog to pick it.
    std::string Pick(const std::string& name, bool fixture = false) {
        const std::string from = std::string(fixture ? VEMO_FIXTURES : VEMO_EXAMPLES) + "/" + name;
        const auto to = folder.Dir() / name;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        fake.dialogPaths.push_back(to.string());
        return to.string();
    }
    // Writes text as a file in the folder and scripts the dialog to pick it.
    std::string PickText(const std::string& name, const std::string& text) {
        const auto to = folder.Dir() / name;
        std::ofstream(to, std::ios::binary) << text;
        fake.dialogPaths.push_back(to.string());
        return to.string();
    }
    std::string Fixture(const std::string& name) const {
        return ReadBytes(std::string(VEMO_FIXTURES) + "/" + name);
    }

    ScopedDataFolder folder{"coords"};
    // The file dialogs keep their folder in the profile: one of the test's own.
    ScopedEnv config{"XDG_CONFIG_HOME", (folder.Dir() / "config").string()};
    ScopedEnv data{"XDG_DATA_HOME", (folder.Dir() / "data").string()};
    vemo::FakePlatform fake;
};

}  // namespace coordtest

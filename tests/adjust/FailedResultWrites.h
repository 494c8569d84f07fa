// An engine's run whose result files cannot be written, for real: the device
// is full (a small tmpfs over the data folder, filled; only where this
// process may mount one), or the files are larger than the process may write
// (anywhere). The run must fail, say which file and why, and leave the
// previous run's set byte for byte with no file of its own beside it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"

namespace failedwrites {

inline std::map<std::string, std::string> FilesOf(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// run is the engine's whole run, true when it says it succeeded; set the
// extensions of its result set; platform records what the run said.
inline void ExpectThePreviousSetKept(const ScopedDataFolder& folder, vemo::FakePlatform& platform,
                                     const std::vector<std::string>& set,
                                     const std::function<bool()>& run) {
    bool fullDeviceTried = false;
    for (const bool fullDevice : {true, false}) {
        SCOPED_TRACE(fullDevice ? "full device" : "files too large");
        const std::map<std::string, std::string> inputs = FilesOf(folder.Dir());
        ScopedFullDevice device(fullDevice ? folder.Dir() : std::filesystem::path("/nonexistent"));
        if (fullDevice && !device.Mounted()) continue;
        fullDeviceTried = fullDeviceTried || fullDevice;
        for (const auto& [name, bytes] : inputs)
            std::ofstream(folder.Dir() / name, std::ios::binary) << bytes;
        for (const std::string& ext : set)
            std::ofstream(folder.Path(ext), std::ios::binary) << "a previous run's " << ext;
        if (fullDevice) device.Fill();
        const std::map<std::string, std::string> before = FilesOf(folder.Dir());
        platform.messages.clear();
        bool succeeded;
        {
            ScopedFileSizeLimit limit(fullDevice ? RLIM_INFINITY : 64);
            succeeded = run();
        }
        EXPECT_FALSE(succeeded);
        const std::string reason = std::strerror(fullDevice ? ENOSPC : EFBIG);
        int told = 0;
        for (const std::string& ext : set)
            told += platform.HasMessage("写文件'" + folder.Path(ext) + "'出错:" + reason + "!");
        EXPECT_EQ(told, 1) << platform.MessageLog();
        EXPECT_FALSE(platform.HasMessage("平差完毕!"));
        EXPECT_TRUE(FilesOf(folder.Dir()) == before);
        for (const std::string& ext : set)
            EXPECT_EQ(ReadBytes(folder.Path(ext)), "a previous run's " + ext) << ext;
    }
    if (!fullDeviceTried) GTEST_SKIP() << "a tmpfs could not be mounted: no full device tried";
}

}  // namespace failedwrites

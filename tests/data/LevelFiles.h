// Small helpers shared by the levelling tests: a private data folder per test,
// files written into it, and reading them into the levelling records.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/Encoding.h"
#include "platform/Settings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/ReadLevelFree.h"

namespace leveltest {

namespace fs = std::filesystem;

// The folder of this test program's files, removed when the program ends.
inline const fs::path& TestRoot() {
    static const ScopedFolder root;
    return root.Dir();
}

// Keeps the tests off the real user's settings when the runner has not
// pointed the configuration folders elsewhere.
inline void UsePrivateConfig() {
    static bool done = [] {
        std::string base = TestRoot() / "xdg";
        fs::create_directories(base + "/config");
        fs::create_directories(base + "/data");
        setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 0);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 0);
        return true;
    }();
    (void)done;
}

// A fresh folder for one test, ending in '/'.
inline std::string NewFolder(const std::string& name) {
    UsePrivateConfig();
    static int counter = 0;
    std::string dir = TestRoot() / (std::to_string(++counter) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir + "/";
}

// Writes UTF-8 text as it stands, or converted to GB18030.
inline void WriteFile(const std::string& path, const std::string& utf8, bool gb18030 = false) {
    std::ofstream out(path, std::ios::binary);
    out << (gb18030 ? vemo::EncodeText(utf8, vemo::TextEncoding::Gb18030) : utf8);
}

// Reads an .IN1 text through SelectDataFile and ReadData; returns ReadData's result.
inline int ReadLevelText(CReadLevel& record, const std::string& dir, const std::string& text,
                         const std::string& name = "net") {
    std::string path = dir + name + ".IN1";
    WriteFile(path, text);
    if (!record.SelectDataFile(path.c_str())) return -1;
    return record.ReadData();
}

// Reads a free network: the .IN1 text and its .h0 companion.
inline int ReadFreeText(CReadLevelFree& record, const std::string& dir, const std::string& in1,
                        const std::string& h0, const std::string& name = "free") {
    WriteFile(dir + name + ".h0", h0);
    return ReadLevelText(record, dir, in1, name);
}

// The files of network name in dir, as the engines are handed them.
inline CNetworkFiles FilesIn(const std::string& dir, const std::string& name = "net") {
    return CNetworkFiles{dir, name};
}

// The settings a fresh installation starts with.
inline const vemo::CVemowinSettings& DefaultSettings() {
    static const vemo::CVemowinSettings settings;
    return settings;
}

}  // namespace leveltest

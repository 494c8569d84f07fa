// A temporary data folder for one test: strDataPath points into it and
// strNetName names the network; when the test ends the program's settings
// are restored and the folder is removed.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Settings.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& net) : m_net(net) {
        static int serial = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("vemo-adjust-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(m_dir);
        strDataPath = m_dir.string() + "/";
        strNetName = net;
    }
    ~ScopedDataFolder() {
        vemo::AppSettings() = m_saved;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    // The network's file with this extension.
    std::string Path(const std::string& ext) const { return strDataPath + strNetName + ext; }
    const std::filesystem::path& Dir() const { return m_dir; }
    // The folder and the network name, as the engines are handed them.
    CNetworkFiles Files() const { return {m_dir.string() + "/", m_net}; }

private:
    vemo::CVemowinSettings m_saved = vemo::AppSettings();
    std::filesystem::path m_dir;
    std::string m_net;
};

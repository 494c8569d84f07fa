// A temporary data folder for one test: strDataPath points into it and
// strNetName names the network; when the test ends the program's settings
// are restored and the folder is removed.
#pragma once

#include <string>

#include "platform/Settings.h"
#include "tests/support/ScopedFolder.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

class ScopedDataFolder : public ScopedFolder {
public:
    explicit ScopedDataFolder(const std::string& net) : m_net(net) {
        strDataPath = Dir().string() + "/";
        strNetName = net;
    }
    ~ScopedDataFolder() { vemo::AppSettings() = m_saved; }

    // The network's file with this extension.
    std::string Path(const std::string& ext) const { return strDataPath + strNetName + ext; }
    // The folder and the network name, as the engines are handed them.
    CNetworkFiles Files() const { return {Dir().string() + "/", m_net}; }

private:
    vemo::CVemowinSettings m_saved = vemo::AppSettings();
    std::string m_net;
};

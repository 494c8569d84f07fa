// Where a command finds and writes the files of one network: the data folder
// and the network name the result files are named after.
#pragma once

#include <string>

struct CNetworkFiles {
    std::string dataPath;  // folder of the data file, ending in '/'
    std::string netName;   // title of the data file without extension

    // "<folder><net><suffix>", e.g. Path(".ou2") or Path("c.in2").
    std::string Path(const std::string& suffix) const { return dataPath + netName + suffix; }
    // A file of the data folder that is not named after the network.
    std::string InFolder(const std::string& name) const { return dataPath + name; }
};

// The network whose data file is dataFile: its folder and its title, as
// choosing that file names them.
CNetworkFiles NetworkOf(const std::string& dataFile);

// The data set the last data-file choice made current (strDataPath and
// strNetName); for the command functions, which hand it to the engines.
CNetworkFiles CurrentNetwork();

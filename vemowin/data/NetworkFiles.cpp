/*
 * Derives a network's folder and name from its data file's path.
 */
#include "vemowin/data/NetworkFiles.h"

#include "platform/Paths.h"

CNetworkFiles NetworkOf(const std::string& dataFile) {
    return CNetworkFiles{vemo::DirectoryOf(dataFile), vemo::TitleOf(dataFile)};
}

// The records and data-set strings that live for the whole run.
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

CRead readPlane;
std::string strDataPath;
std::string strNetName;

CNetworkFiles CurrentNetwork() {
    return CNetworkFiles{strDataPath, strNetName};
}

// Reading a closure route file (.cli or .gci) one route at a time: a header
// "number,DX" or "number,DBX" and then one point name a line, up to the next
// header or the end of the file. Blank lines are skipped.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TextFile.h"

struct ClosureRoute {
    int kind = 0;    // 1 a traverse or levelling line ("DX"), 2 a closed loop ("DBX")
    int number = 0;  // as written in the file, only printed
    std::vector<int> points;
};

class RouteFileReader {
public:
    // names: the data set's point names (upper case), of which the first
    // count are its points; headerCaption: caption of the message for a bad
    // header.
    RouteFileReader(const std::vector<std::string>& names, int count, std::string headerCaption);

    bool Open(const std::string& path);
    // The next route; false at the end of the file or after a reported error
    // (a bad header, or a point the data set does not have).
    bool Next(ClosureRoute& route);

private:
    bool ReadHeader(ClosureRoute& route);

    std::unordered_map<std::string, int> m_index;
    std::string m_headerCaption;
    vemo::CTextReader m_file;
};

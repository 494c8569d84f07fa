// Plane observation file ordering: rewrites an .IN2 file so that its
// stations come in the order that keeps the normal matrix's profile small,
// beside the input under the input's path without its extension.
#pragma once

#include <string>
#include <vector>

#include "vemowin/data/Edge.h"
#include "vemowin/data/PointOrdering.h"
#include "vemowin/data/Read.h"

class CReadOrder : public CRead {
public:
    std::string m_strOrderPath;  // the ordered file, set by OrderFile
    std::vector<CEdge> m_edges;  // one per pair of points joined by a direction or distance
    std::vector<int> m_nOrder;   // point indices in their new order

    // Reads m_strPath and writes the ordered file; 1 when it was written, 0
    // after a reported failure or when the user keeps a file of theirs under
    // the ordered file's name (OrderedFileCheck.h); then nothing stands under
    // m_strOrderPath that this call wrote.
    int OrderFile();
    // Writes the ordered file to path; 0 when it cannot be written whole.
    int WriteOrderedFile(const std::string& path);

private:
    void BuildEdgeList();
    int WriteStationBlock(vemo::CTextWriter& out, int station) const;
};

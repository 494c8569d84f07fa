// Levelling observation file ordering: rewrites an .IN1 file so that its
// sections come point by point in the order that keeps the profile of the
// levelling normal matrix small, beside the input under the input's path
// without its extension.
#pragma once

#include <string>
#include <vector>

#include "vemowin/data/Edge.h"
#include "vemowin/data/ReadLevel.h"

class CReadLevelOrder : public CReadLevel {
public:
    std::string m_strOrderPath;  // the ordered file, set by OrderFile
    std::vector<CEdge> m_edges;  // one per pair of points joined by a section
    std::vector<int> m_nOrder;   // point indices in their new order

    // Reads m_strPath and writes the ordered file; 1 when it was written, 0
    // after a failure (a read failure is reported; a file without sections
    // or without an unknown point is not ordered), or when the user keeps a
    // file of theirs under the ordered file's name (OrderedFileCheck.h).
    int OrderFile();
    // Writes the ordered file to path; 0 when it cannot be written whole.
    int WriteOrderedFile(const std::string& path);

private:
    // The words of every section line as written (5th and 6th values kept).
    int ReadSectionWords();
    void WriteSection(vemo::CTextWriter& out, int i) const;

    std::vector<std::vector<std::string>> m_sectionWords;
};

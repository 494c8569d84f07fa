#include "vemodll/ApproxFiles.h"

#include <algorithm>

#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/ApproxState.h"
#include "vemodll/ScanWords.h"

namespace vemo::approx {

namespace {

// Reads the words of every non-blank line (commas count as blanks); onLine
// returns false for a line it cannot use.
template <class OnLine>
FileRead ReadWordLines(const std::string& path, int& errorLine, OnLine onLine) {
    CTextReader reader;
    if (!reader.Open(path)) return FileRead::OpenFailed;
    std::string line;
    while (reader.ReadLine(line)) {
        if (IsBlankLine(line)) continue;
        std::replace(line.begin(), line.end(), ',', ' ');
        if (!onLine(ScanWords(line))) {
            errorLine = reader.LineNumber();
            return FileRead::LineError;
        }
    }
    return FileRead::Ok;
}

}  // namespace

NameIndex IndexPointNames() {
    const CRead& r = Record();
    NameIndex index;
    for (int i = 0; i < r.m_nPoint; ++i) index[r.m_strNames[i]] = i;
    return index;
}

FileRead ReadApproxFile(const std::string& path, std::vector<ApproxLine>& lines, int& errorLine) {
    return ReadWordLines(path, errorLine, [&](const std::vector<std::string>& words) {
        ApproxLine a;
        if (words.size() < 3 || !ScanNumber(words[1], a.x) || !ScanNumber(words[2], a.y))
            return false;
        a.name = ToUpperAscii(words[0]);
        lines.push_back(std::move(a));
        return true;
    });
}

FileRead ReadTriangleFile(const std::string& path, const NameIndex& names,
                          std::vector<std::array<int, 3>>& triangles, int& errorLine) {
    return ReadWordLines(path, errorLine, [&](const std::vector<std::string>& words) {
        if (words.size() < 3) return false;
        std::array<int, 3> t;
        for (int i = 0; i < 3; ++i) {
            const auto found = names.find(ToUpperAscii(words[i]));
            t[i] = found == names.end() ? kNoPoint : found->second;
        }
        triangles.push_back(t);
        return true;
    });
}

void ReportFileLineError(const std::string& path, int line) {
    ShowMessage(FormatText("文件%s第%d行数据错误!", path.c_str(), line), "近似坐标计算 VEMO-PLORIN",
                MsgIcon::Warning);
}

}  // namespace vemo::approx

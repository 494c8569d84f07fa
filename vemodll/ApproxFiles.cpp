/*
 * Reads the user's two text files into vectors and reports a failed read. Both readers hand a
 * lambda to one line loop, which stops at the first line the lambda turns down. Triangle names are
 * looked up in the index built from the record, so that index has to be made first. Lines accepted
 * before a bad one stay in the vector, so its content counts only after FileRead::Ok.
 */
#include "vemodll/ApproxFiles.h"

#include <cmath>

#include "platform/LineScanner.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {

namespace {

// Hands a scanner over every non-blank line (commas count as blanks) to
// onLine, which returns false for a line it cannot use.
template <class OnLine>
FileRead ReadWordLines(const std::string& path, int& errorLine, OnLine onLine) {
    CTextReader reader;
    if (!reader.Open(path)) {
        // A line too long for a data file, or holding a NUL byte, is a bad line.
        errorLine = reader.BadLine();
        // A bad line of 0 means no line is to blame, so the failure is one of opening.
        return errorLine ? FileRead::LineError : FileRead::OpenFailed;
    }
    std::string line;
    while (reader.ReadDataLine(line)) {
        CLineScanner scan(line);
        if (!onLine(scan)) {
            errorLine = reader.LineNumber();
            return FileRead::LineError;
        }
    }
    return FileRead::Ok;
}

}  // namespace

NameIndex IndexPointNames() {
    const CPlaneRecord& r = Record();
    NameIndex index;
    for (int i = 0; i < r.m_nPoint; ++i) index[r.m_strNames[i]] = i;
    return index;
}

FileRead ReadApproxFile(const std::string& path, std::vector<ApproxLine>& lines, int& errorLine) {
    return ReadWordLines(path, errorLine, [&](CLineScanner& scan) {
        ApproxLine a;
        if (!scan.Word(a.name) || !scan.Double(a.x) || !scan.Double(a.y)) return false;
        // A coordinate that is infinite or not a number makes the whole line an error, so it never
        // reaches the computation.
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        a.name = ToUpperAscii(a.name);
        lines.push_back(std::move(a));
        return true;
    });
}

FileRead ReadTriangleFile(const std::string& path, const NameIndex& names,
                          std::vector<std::array<int, 3>>& triangles, int& errorLine) {
    return ReadWordLines(path, errorLine, [&](CLineScanner& scan) {
        std::array<int, 3> t;
        for (int i = 0; i < 3; ++i) {
            std::string name;
            if (!scan.Word(name)) return false;
            const auto found = names.find(ToUpperAscii(name));
            // An unknown name does not fail the line; the caller must test for kNoPoint before
            // using the entry as an index.
            t[i] = found == names.end() ? kNoPoint : found->second;
        }
        triangles.push_back(t);
        return true;
    });
}

bool ReportFileRead(FileRead result, const std::string& path, int errorLine) {
    switch (result) {
        case FileRead::OpenFailed:
            OpenFileError(path);
            return false;
        case FileRead::LineError:
            ShowMessage(FormatText("文件%s第%d行数据错误!", path.c_str(), errorLine),
                        kApproxCaption, MsgIcon::Warning);
            return false;
        case FileRead::Ok:
            break;
    }
    return true;
}

}  // namespace vemo::approx

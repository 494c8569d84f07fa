// What every raw-file conversion does with its files: reading the raw file
// with the messages for a missing or unreadable one, and writing the
// observation files whole or not at all.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace vemo {

// Reads the raw file's lines; false after "文件：%s不存在!", the open error or,
// for a line too long for a data file, that line's error.
bool ReadRawFile(const std::string& path, std::vector<std::string>& lines);

// An observation file being written: dropped unless CloseOutputs puts it in
// place, so a conversion that stops half-way leaves no half-written file.
class COutputFile : public CTextWriter {
public:
    ~COutputFile() { Discard(); }
};

// Opens an output; false after the open error naming it.
bool OpenOutput(COutputFile& writer, const std::string& path);

// Puts every output in place, in order; false after telling the user which
// one could not be written (the ones after it are dropped).
bool CloseOutputs(std::initializer_list<COutputFile*> writers);

// "文件：%s中没有可转换的观测值!", for a raw file that gave nothing to write.
void ReportNothingConverted(const std::string& path);

}  // namespace vemo

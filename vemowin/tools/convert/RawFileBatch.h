// What the digital-level and total-station conversions share: the files the
// user chose, read one after the other line by line, the notes about what
// could not be converted, and the folder of the output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vemodll/Progress.h"

namespace vemo {

struct RawConvertRequest {
    std::string folder;              // the raw files' folder, where the output goes
    std::string outputName;          // as typed by the user
    std::vector<std::string> files;  // full paths, in the order chosen
    bool weightBySetups = false;     // levelling: write each line's number of set-ups
};

// A raw line that cannot be read; the conversion stops on it.
struct RawLineError {
    std::string file;
    int line;
};

// Things left out of a conversion, shown together once it is done.
class CConvertNotes {
public:
    void Add(std::string note) { m_notes.push_back(std::move(note)); }
    void Show(const std::string& caption) const;

private:
    std::vector<std::string> m_notes;
};

// Reads every chosen file: onLine gets each line with its 1-based number,
// onFileEnd is called after each file that could be read. A file that cannot
// be read is noted and passed over. A RawLineError thrown by onLine stops the
// reading with its message (false); otherwise the notes are shown.
bool ReadRawFiles(
    Progress& progress, const std::string& caption, const RawConvertRequest& request,
    CConvertNotes& notes,
    const std::function<void(const std::string& file, int number, const std::string& line)>& onLine,
    const std::function<void()>& onFileEnd);

// The folder the output goes to, ending in '/': the chosen folder, or the
// first file's when none was given.
std::string OutputFolder(const RawConvertRequest& request);

// No reading of a raw file (an angle as D.MMSS, a distance, a height
// difference or an instrument height in metres) reaches a thousand
// kilometres: a larger number is no reading, and sums of such overflow.
constexpr double kMaxRawReading = 1e6;

// The number in a field; a RawLineError when it holds anything else or lies
// beyond kMaxRawReading either way.
double RawNumber(const std::string& field, const std::string& file, int line);

}  // namespace vemo

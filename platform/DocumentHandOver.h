// Handing a file the program has saved to the user: the desktop's program
// for its type first, then a program of our choosing found on $PATH, and when
// nothing can open it a message that names the saved file, so the user is
// never left without a word.
#pragma once

#include <string>
#include <vector>

namespace vemo {

// How a saved file reaches the desktop's programs. The Qt programs install
// theirs; without one the platform's OpenWithDesktop is asked, which gives
// no answer, and counts as having opened the file.
class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    // Opens path with the desktop's program for its type; false when the
    // desktop has none or could not start it.
    virtual bool OpenWithDesktop(const std::string& path) = 0;
    // Starts program with args without waiting; false when it did not start.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Installs an opener (not owned); nullptr restores the default.
void SetDesktopOpener(IDesktopOpener* opener);

// The word processors that open the report documents when the desktop has no
// program for them.
const std::vector<std::string>& WordProcessorPrograms();

// The path of an executable file called name in a folder of $PATH (the
// first one), or empty when there is none.
std::string FindProgramOnPath(const std::string& name);

// Opens path with the desktop's program, else with the first of fallbacks
// found on $PATH; when neither works, shows a message naming path (caption
// caption). True when some program took the file.
bool HandOverSavedFile(const std::string& path, const std::vector<std::string>& fallbacks,
                       const std::string& caption);

}  // namespace vemo

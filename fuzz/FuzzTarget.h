// The fuzz targets: each runs one input (a whole file, or the file a command
// reads beside a fixed network) in an emptied data folder with the scripted
// platform, and every result file the run leaves is then searched for a
// number that is not finite. A libFuzzer build makes each target a program of
// its own that aborts on such a number; the normal build registers every
// target so the test suite replays the regression corpus through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace vemo {
class FakePlatform;
}

namespace vemo::fuzz {

class CWorkspace;
using Body = void (*)(std::string_view input, CWorkspace& workspace);

// The data folder of the runs: emptied before each input.
class CWorkspace {
public:
    // The folder, ending in '/'.
    const std::string& Folder() const { return m_folder; }
    // Writes a file the run reads, under the folder; returns its path. The
    // words of such files are taken for names when results are searched (a
    // point named "nan" is no number).
    std::string WriteInput(const std::string& fileName, std::string_view bytes);

    // The path the next file dialog of the run answers with (the commands
    // choose their input through the platform).
    void AnswerFileDialog(const std::string& path);
    // Text the run types into a dialog (a network name, a precision): its
    // words, too, are taken for names when results are searched.
    void NoteTypedText(std::string_view text);
    // The answer the next question of the run gets.
    void AnswerQuestion(MsgAnswer answer);

    // Empties the folder for the next input.
    void Reset();
    // Each non-finite number in the files the run wrote, as "file: word", and
    // in the messages it showed, as "message: word".
    std::vector<std::string> NonFiniteResults() const;

private:
    friend CWorkspace& Workspace();
    friend std::vector<std::string> RunInput(Body body, std::string_view input);
    CWorkspace();
    FakePlatform* m_platform = nullptr;  // the platform of the run
    std::string m_folder;
    std::vector<std::string> m_inputs;      // file names written by WriteInput
    std::vector<std::string> m_inputWords;  // their words, lower case (a run may remove a file)
    std::vector<std::string> m_messages;    // the texts the run showed
};

// The files of an input that stands for several, separated by form feeds
// ('\f'): always count parts, the missing ones empty; the last keeps any
// further form feeds.
std::vector<std::string_view> SplitInput(std::string_view input, size_t count);

// The first line of text (without its '\n'), which is then dropped from text.
std::string TakeLine(std::string_view& text);

// The one workspace of this process (its folder is removed at exit).
CWorkspace& Workspace();

struct Target {
    std::string name;  // the name of its corpus folders
    Body body;
};

// The targets compiled into this program.
std::vector<Target>& Targets();
bool RegisterTarget(const char* name, Body body);

// Runs one input in the emptied workspace, with the scripted platform and the
// options at their defaults; returns what NonFiniteResults found.
std::vector<std::string> RunInput(Body body, std::string_view input);

// For the libFuzzer entry: RunInput, aborting with the findings on stderr.
void RunOrAbort(Body body, const uint8_t* data, size_t size);

}  // namespace vemo::fuzz

#ifdef VEMO_LIBFUZZER
#define VEMO_FUZZ_TARGET(name)                                                \
    static void name##Body(std::string_view, vemo::fuzz::CWorkspace&);        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        vemo::fuzz::RunOrAbort(name##Body, data, size);                       \
        return 0;                                                             \
    }                                                                         \
    static void name##Body(std::string_view input, vemo::fuzz::CWorkspace& workspace)
#else
#define VEMO_FUZZ_TARGET(name)                                         \
    static void name##Body(std::string_view, vemo::fuzz::CWorkspace&); \
    [[maybe_unused]] static const bool name##Registered =              \
        vemo::fuzz::RegisterTarget(#name, name##Body);                 \
    static void name##Body(std::string_view input, vemo::fuzz::CWorkspace& workspace)
#endif

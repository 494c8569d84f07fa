/*
 * Runs one fuzz input from a clean state and searches what it leaves behind for non-finite
 * numbers. RunInput empties the shared workspace, resets the options, lends it a scripted platform
 * and calls the target's body, which writes inputs and queues answers. The messages shown are then
 * copied, and files and messages are split into words. A non-finite word counts as a finding
 * unless the input itself contained it.
 */
#include "fuzz/FuzzTarget.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "platform/FiniteNumber.h"
#include "platform/Settings.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace vemo::fuzz {

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Words of a text in lower case: runs of letters, digits, '.', '+' and '-',
// the characters a printed number is made of.
std::set<std::string> Words(std::string_view text) {
    std::set<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.insert(word);
        word.clear();
    };
    for (char c : text) {
        // The character functions are undefined for negative values other than EOF, which a plain
        // char holding a non-ASCII byte can have.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '.' || c == '+' || c == '-')
            word += static_cast<char>(std::tolower(u));
        else
            flush();
    }
    // The last word may have no separator after it.
    flush();
    return words;
}

}  // namespace

// The process id in the folder name keeps fuzzers running in parallel out of each other's files.
CWorkspace::CWorkspace() {
    fs::path root = fs::temp_directory_path() / ("vemo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    // The runs keep their settings profile away from the user's, unless the
    // caller has chosen a folder for it already.
    fs::create_directories(root / "config");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 0);
    setenv("XDG_DATA_HOME", (root / "config").c_str(), 0);
    m_folder = (root / "data").string() + "/";
    // As a static it is destroyed at exit. Errors go to ec because an exception leaving a
    // destructor would end the program.
    static struct Remover {
        fs::path path;
        ~Remover() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } remover{root};
}

CWorkspace& Workspace() {
    static CWorkspace workspace;
    return workspace;
}

std::string CWorkspace::WriteInput(const std::string& fileName, std::string_view bytes) {
    std::string path = m_folder + fileName;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a command opens it.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_inputs.push_back(fileName);
    for (const std::string& word : Words(DecodeText(bytes))) m_inputWords.push_back(word);
    return path;
}

void CWorkspace::AnswerFileDialog(const std::string& path) {
    // The platform is set only while RunInput runs a body; outside that the answer is dropped.
    if (m_platform) m_platform->dialogPaths.push_back(path);
}

void CWorkspace::NoteTypedText(std::string_view text) {
    // Both the raw and the decoded words are kept, so the text is recognised in either form.
    for (const std::string& word : Words(text)) m_inputWords.push_back(word);
    for (const std::string& word : Words(DecodeText(text))) m_inputWords.push_back(word);
}

void CWorkspace::AnswerQuestion(MsgAnswer answer) {
    if (m_platform) m_platform->answers.push_back(answer);
}

void CWorkspace::Reset() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_folder, ec)) fs::remove_all(entry.path(), ec);
    m_inputs.clear();
    m_inputWords.clear();
    m_messages.clear();
}

std::vector<std::string> CWorkspace::NonFiniteResults() const {
    const std::set<std::string> names(m_inputWords.begin(), m_inputWords.end());
    std::vector<std::string> found;
    std::error_code ec;
    // Input files are skipped by bare name, so a file of the same name in a subfolder is skipped
    // too.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() ||
            std::find(m_inputs.begin(), m_inputs.end(), file) != m_inputs.end())
            continue;
        // A point named "NaN" puts "nan" among the names, which excuses that exact word in every
        // file and message, but not "-nan".
        for (const std::string& word : Words(DecodeText(ReadBytes(entry.path()))))
            if (IsNonFiniteWord(word) && !names.count(word)) found.push_back(file + ": " + word);
    }
    // What the run told the user is a result too (a misclosure in a message box).
    for (const std::string& message : m_messages) {
        for (const std::string& word : Words(message))
            if (IsNonFiniteWord(word) && !names.count(word)) found.push_back("message: " + word);
    }
    return found;
}

// With count 2, "a\fb\fc" gives "a" and "b\fc"; with count 3, "a" gives "a" and two empty parts.
// The parts are views into input, whose bytes must outlive them.
std::vector<std::string_view> SplitInput(std::string_view input, size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t cut = input.find('\f');
        if (cut == std::string_view::npos) break;
        parts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

std::string TakeLine(std::string_view& text) {
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    // Without a newline the whole text is the line and nothing remains; a '\r' before the newline
    // stays in the line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

std::vector<Target>& Targets() {
    // Targets register during static initialisation, whose order across source files is not fixed;
    // a local static exists from the first call.
    static std::vector<Target> targets;
    return targets;
}

bool RegisterTarget(const char* name, Body body) {
    // The constant result lets the macro register a target through a static bool's initialiser.
    Targets().push_back({name, body});
    return true;
}

std::vector<std::string> RunInput(Body body, std::string_view input) {
    CWorkspace& workspace = Workspace();
    workspace.Reset();
    // Options changed by one input must not carry over to the next, or a finding could not be
    // replayed alone.
    AppSettings() = CVemowinSettings();
    FakePlatform platform;
    strDataPath = workspace.Folder();
    strNetName = "net";
    workspace.m_platform = &platform;
    body(input, workspace);
    // The platform is local to this call, so its texts are copied and the pointer cleared before
    // it goes; the search below reads the copies.
    for (const auto& shown : platform.messages) workspace.m_messages.push_back(shown.text);
    for (const auto& shown : platform.listDialogs) workspace.m_messages.push_back(shown.text);
    workspace.m_platform = nullptr;
    return workspace.NonFiniteResults();
}

void RunOrAbort(Body body, const uint8_t* data, size_t size) {
    const std::vector<std::string> found =
        RunInput(body, std::string_view(reinterpret_cast<const char*>(data), size));
    if (found.empty()) return;
    for (const std::string& f : found) std::fprintf(stderr, "non-finite result: %s\n", f.c_str());
    // Aborting is what makes libFuzzer record the input as a crash, so the findings are printed
    // first.
    std::abort();
}

}  // namespace vemo::fuzz

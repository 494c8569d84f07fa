// The four documents made from the examples, as a reader sees them: rendered
// by LibreOffice to PDF and read back as text, every number of every table
// cell stands whole on one line (a column narrower than its text breaks
// "0 00 09.0" or "+0313.0" across lines), and no document ends with an
// empty page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "FieldBookReportSupport.h"
#include "ReportTestSupport.h"
#include "platform/FakePlatform.h"
#include "tests/support/ScopedFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/report/LevelFieldBookReport.h"
#include "vemowin/report/LevelResultReport.h"
#include "vemowin/report/PlaneFieldBookReport.h"
#include "vemowin/report/PlaneResultReport.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

struct Rendered {
    std::vector<std::string> cells;  // lines of table cells that hold a digit, blanks squeezed
    std::string text;                // pdftotext -layout of the PDF
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> NumberCells(const CWordDocument& doc) {
    std::vector<std::string> cells;
    for (size_t t = 0; t < doc.Data().tables.size(); ++t)
        for (const auto& row : ModelTable(doc, t))
            for (const std::string& cell : row) {
                std::istringstream lines(cell);
                for (std::string line; std::getline(lines, line);)
                    if (line.find_first_of("0123456789") != std::string::npos)
                        cells.push_back(Squeezed(line));
            }
    return cells;
}

// A report built in folder: its path, with the number cells of its document.
template <class Report, class... Extra>
std::string Build(const std::string& input, std::vector<std::string>& cells,
                  const Extra&... extra) {
    FakePlatform platform;
    RecordingProgress progress;
    Report report(progress, extra...);
    auto path = report.CreateReport(input);
    if (!path) throw std::runtime_error("no document from " + input + ": " + platform.MessageLog());
    cells = NumberCells(report.Document());
    return *path;
}

// The example adjusted in folder: its result file.
std::string Adjusted(const std::string& folder, const std::string& example,
                     std::optional<std::string> (*adjust)(Progress&)) {
    fs::copy_file(std::string(VEMO_EXAMPLES) + "/" + example, folder + example,
                  fs::copy_options::overwrite_existing);
    FakePlatform platform;
    platform.dialogPaths = {folder + example};
    auto result = adjust(SilentProgress());
    if (!result) throw std::runtime_error("no result of " + example + ": " + platform.MessageLog());
    return *result;
}

// The documents at paths rendered in one run of LibreOffice with a profile
// of its own, as text into the folder target (made whole or not at all).
void Render(const std::string& folder, const std::map<std::string, std::string>& paths,
            const fs::path& target) {
    const std::string out = target.string() + ".partial";
    fs::remove_all(out);
    fs::create_directories(out);
    std::string command = "cd '" + folder + "' && HOME='" + folder +
                          "' soffice --headless --norestore --nologo "
                          "-env:UserInstallation=file://" +
                          folder + "profile --convert-to pdf --outdir '" + folder + "pdf'";
    for (const auto& [name, path] : paths) command += " '" + path + "'";
    command += " > '" + folder + "soffice.log' 2>&1";
    const int rc = std::system(command.c_str());
    for (const auto& [name, path] : paths) {
        const std::string stem = fs::path(path).stem().string();
        const std::string pdf = folder + "pdf/" + stem + ".pdf";
        if (!fs::exists(pdf))
            throw std::runtime_error("LibreOffice did not render " + name + " (exit " +
                                     std::to_string(rc) + "): " + ReadAll(folder + "soffice.log"));
        std::system(("pdftotext -layout '" + pdf + "' '" + out + "/" + stem + ".txt'").c_str());
    }
    fs::rename(out, target);
}

// The four documents made from the examples, as rendered.
const std::map<std::string, Rendered>& Documents() {
    static const std::map<std::string, Rendered> documents = [] {
        const ScopedFolder dir;
        const std::string folder = dir.Dir().string() + "/";
        std::map<std::string, Rendered> built;
        std::map<std::string, std::string> paths;
        paths["plane result"] = Build<CWordPlaneResultReport>(
            Adjusted(folder, "plane.IN2", RunPlaneAdjustment), built["plane result"].cells);
        paths["level result"] =
            Build<CWordLevelResultReport>(Adjusted(folder, "level.IN1", RunLevelAdjustment),
                                          built["level result"].cells, AppSettings());
        paths["plane record book"] = Build<CWordPlaneFieldBookReport>(
            CopyExampleBook(folder, "recordbook", ".PG0", {".pfm"}),
            built["plane record book"].cells);
        paths["level record book"] = Build<CWordLevelFieldBookReport>(
            CopyExampleBook(folder, "recordbook", ".SZ0", {".sfm", ".sdm"}),
            built["level record book"].cells);
        // The test processes that build the same documents share one rendering
        // through a cache in the build tree, keyed by the documents' bytes.
        std::string bytes;
        for (const auto& [name, path] : paths) bytes += name + '\0' + ReadAll(path) + '\0';
        const fs::path cache = fs::path(VEMO_REPORT_CACHE) /
                               ("rendered-" + std::to_string(std::hash<std::string>{}(bytes)));
        fs::create_directories(cache.parent_path());
        {
            const int lock = ::open((cache.parent_path() / "lock").c_str(), O_CREAT | O_RDWR, 0644);
            if (lock >= 0) ::flock(lock, LOCK_EX);
            if (!fs::exists(cache)) Render(folder, paths, cache);
            if (lock >= 0) ::close(lock);
        }
        for (const auto& [name, path] : paths)
            built[name].text = ReadAll(cache / (fs::path(path).stem().string() + ".txt"));
        return built;
    }();
    return documents;
}

std::string Escaped(const std::string& word) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(word, special, R"(\$&)");
}

// How often the blank-separated words of cell stand together on one line,
// not as part of a longer number.
size_t WholeOnOneLine(const std::string& text, const std::string& cell) {
    std::istringstream in(cell);
    std::string pattern, word;
    while (in >> word) pattern += (pattern.empty() ? "" : "[ \t]+") + Escaped(word);
    const std::regex whole("(^|[^0-9.+\\-])" + pattern + "(?![0-9.])", std::regex::multiline);
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), whole), {}));
}

class RenderedNumbers : public ::testing::TestWithParam<const char*> {};

TEST_P(RenderedNumbers, EveryNumberOfEveryCellStandsWholeOnOneLine) {
    REQUIRE_LIBREOFFICE();
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const Rendered& doc = Documents().at(GetParam());
    ASSERT_FALSE(doc.cells.empty());
    std::map<std::string, size_t> wanted;
    for (const std::string& cell : doc.cells) ++wanted[cell];
    for (const auto& [cell, count] : wanted)
        EXPECT_GE(WholeOnOneLine(doc.text, cell), count) << "\"" << cell << "\" broken";
}

TEST_P(RenderedNumbers, NoDocumentEndsWithAnEmptyPage) {
    REQUIRE_LIBREOFFICE();
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    std::string text = Documents().at(GetParam()).text;
    // pdftotext ends every page with a form feed.
    if (!text.empty() && text.back() == '\f') text.pop_back();
    const size_t lastBreak = text.rfind('\f');
    const std::string lastPage = text.substr(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    EXPECT_NE(lastPage.find_first_not_of(" \t\n"), std::string::npos) << "empty last page";
}

// The plane record book's station headers are longer than the page where
// the word processor sets blanks wider than half width: each date stands
// whole on one line ("日 期: 1998 年 7 月 15 日"), never broken after "年".
TEST(RenderedRecordBook, EveryStationDateStandsWholeOnOneLine) {
    REQUIRE_LIBREOFFICE();
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string blank = "(?: |\xC2\xA0)*";
    const std::regex date("日" + blank + "期:" + blank + "[0-9]{4}" + blank + "年" + blank +
                          "[0-9]{1,2}" + blank + "月" + blank + "[0-9]{1,2}" + blank + "日");
    std::istringstream text(Documents().at("plane record book").text);
    int dates = 0;
    for (std::string line; std::getline(text, line);) {
        if (!std::regex_search(line, std::regex("日" + blank + "期:"))) continue;
        ++dates;
        EXPECT_TRUE(std::regex_search(line, date)) << line;
    }
    EXPECT_EQ(dates, 2);  // stations K1 and K2
}

INSTANTIATE_TEST_SUITE_P(Examples, RenderedNumbers,
                         ::testing::Values("plane result", "level result", "plane record book",
                                           "level record book"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vemo::test

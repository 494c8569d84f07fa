/*
 * Turns registered report documents into flat ODT through LibreOffice and gives tests the parsed
 * result, with helpers that check page, title and heading layout. Builders go into a shared
 * registry; the first request for a document builds and converts the whole registry in one run and
 * keeps the result for the process. Conversions are also cached on disk under a hash of the
 * documents, with a file lock between processes. Registration must therefore be finished before
 * the first request.
 */
#include "Converted.h"
#include "tests/support/ScopedFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vemo::test {
namespace {

// A function-local static is constructed on first use, so registering during static initialization
// of another source file works whatever the initialization order.
std::map<std::string, DocumentBuilder>& Registry() {
    static std::map<std::string, DocumentBuilder> registry;
    return registry;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// FNV-1a over the names and contents of the documents: the cache key.
std::string Fingerprint(const std::map<std::string, std::string>& documents) {
    unsigned long long h = 1469598103934665603ULL;
    auto add = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
        // The 0xFF step closes each string, so "ab" then "c" hashes differently from "a" then
        // "bc".
        h = (h ^ 0xFF) * 1099511628211ULL;
    };
    for (const auto& [name, content] : documents) add(name), add(content);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", h);
    return text;
}

// Holds an exclusive lock on a file for its lifetime, so that test processes
// running side by side convert once.
class FileLock {
public:
    explicit FileLock(const fs::path& path) {
        m_fd = ::open(path.c_str(), O_CREAT | O_RDWR, 0644);
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd);
    }

private:
    int m_fd = -1;
};

void ConvertAll(const fs::path& staging, const std::map<std::string, std::string>& documents,
                const fs::path& target) {
    // Output is gathered beside the target and renamed only when complete, so an existing target
    // folder is always a full conversion. Leftovers of an interrupted run are cleared first.
    fs::path out = target.string() + ".partial";
    fs::remove_all(out);
    fs::create_directories(out);
    std::string command = "cd '" + staging.string() + "' && HOME='" + staging.string() +
                          "' soffice --headless --norestore --nologo "
                          "-env:UserInstallation=file://" +
                          (staging / "profile").string() + " --convert-to fodt --outdir '" +
                          out.string() + "'";
    for (const auto& [name, content] : documents) command += " '" + name + ".doc'";
    command += " > '" + (staging / "soffice.log").string() + "' 2>&1";
    int rc = std::system(command.c_str());
    // Success is judged by the output files; the exit code only goes into the message.
    for (const auto& [name, content] : documents)
        if (!fs::exists(out / (name + ".fodt")))
            throw std::runtime_error("LibreOffice did not convert " + name + " (exit " +
                                     std::to_string(rc) + "): " + ReadAll(staging / "soffice.log"));
    fs::rename(out, target);
}

std::map<std::string, OdtDocument> ConvertRegistered() {
    const ScopedFolder stagingFolder;
    const fs::path& staging = stagingFolder.Dir();
    std::map<std::string, std::string> documents;
    for (const auto& [name, build] : Registry()) {
        // Each builder gets its own folder, so equal file names cannot collide. The copy takes the
        // registered name, because the converted file is named after its input: name.doc gives
        // name.fodt.
        fs::path folder = staging / ("build-" + name);
        fs::create_directories(folder);
        std::string path = build(folder.string() + "/");
        documents[name] = ReadAll(path);
        fs::copy_file(path, staging / (name + ".doc"), fs::copy_options::overwrite_existing);
    }
    fs::path cache = VEMO_REPORT_CACHE;
    fs::create_directories(cache);
    fs::path target = cache / Fingerprint(documents);
    {
        FileLock lock(cache / "lock");
        // Checked under the lock: a process that waited finds the target made by the one before it
        // and skips the conversion.
        if (!fs::exists(target)) ConvertAll(staging, documents, target);
    }
    std::map<std::string, OdtDocument> converted;
    for (const auto& [name, content] : documents)
        converted[name] = ReadFlatOdt((target / (name + ".fodt")).string());
    // With an error code passed, a failed removal does not throw and the converted documents are
    // still returned.
    std::error_code ec;
    fs::remove_all(staging, ec);
    return converted;
}

}  // namespace

bool RegisterConversion(const std::string& name, DocumentBuilder build) {
    Registry()[name] = std::move(build);
    return true;
}

bool LibreOfficeAvailable() {
    static bool available = std::system("command -v soffice > /dev/null 2>&1") == 0;
    return available;
}

const OdtDocument& Converted(const std::string& name) {
    // If the conversion throws, the static stays uninitialized and the next call tries again.
    static std::map<std::string, OdtDocument> converted = ConvertRegistered();
    auto it = converted.find(name);
    if (it == converted.end()) throw std::runtime_error("no document registered as " + name);
    return it->second;
}

void ExpectReportPage(const OdtDocument& doc) {
    // Sizes are in points: 210 mm / 25.4 * 72 = 595.3.
    EXPECT_NEAR(doc.pageWidth, 595.3, 1.0);  // A4
    EXPECT_NEAR(doc.pageHeight, 841.9, 1.0);
    EXPECT_NEAR(doc.marginLeft, 60.0, 0.5);
    EXPECT_NEAR(doc.marginRight, 60.0, 0.5);
}

void ExpectTitle(const OdtDocument& doc, const std::string& text, double size) {
    const OdtParagraph* p = doc.Find(text);
    // A missing paragraph ends only this helper; the calling test goes on.
    ASSERT_NE(p, nullptr) << text;
    EXPECT_DOUBLE_EQ(p->fontSize, size) << text;
    EXPECT_TRUE(p->underline) << text;
    EXPECT_EQ(p->align, "center") << text;
}

void ExpectHeading(const OdtCell& cell, const std::string& text, int rows, int columns) {
    EXPECT_EQ(cell.text, text);
    EXPECT_EQ(cell.rowSpan, rows) << text;
    EXPECT_EQ(cell.columnSpan, columns) << text;
    if (rows > 1) {
        EXPECT_EQ(cell.verticalAlign, "middle") << text;
    }
}

}  // namespace vemo::test

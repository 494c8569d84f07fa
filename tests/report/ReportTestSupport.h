// What the report tests share: a progress sink that records every call, a
// temporary folder holding copies of fixture files, and reading a table of
// a built document.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Settings.h"
#include "tests/support/ScopedFolder.h"
#include "vemowin/report/ReportProgress.h"
#include "vemowin/report/WordDocument.h"

namespace vemo::test {

struct RecordingProgress : IReportProgress {
    std::vector<std::pair<int, std::string>> calls;
    void ShowProgress(int nPercent, const std::string& text) override {
        calls.emplace_back(nPercent, text);
    }
    std::vector<int> Percentages() const {
        std::vector<int> p;
        for (const auto& c : calls) p.push_back(c.first);
        return p;
    }
    // The texts passed, in order, empty ones left out.
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& c : calls)
            if (!c.second.empty()) t.push_back(c.second);
        return t;
    }
};

// A folder of its own for one test, removed with it; the options are
// restored too.
class TempFolder {
public:
    TempFolder() = default;
    ~TempFolder() { AppSettings() = m_saved; }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Dir() const { return m_dir.string() + "/"; }
    std::string Path(const std::string& name) const { return Dir() + name; }
    // Copies the fixture file into the folder, under as when given.
    std::string Copy(const std::string& fixture, const std::string& as = "") const {
        std::string target = Path(as.empty() ? fixture : as);
        std::filesystem::copy_file(std::string(VEMO_FIXTURES) + "/" + fixture, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

private:
    CVemowinSettings m_saved = AppSettings();
    ScopedFolder m_folder;
    const std::filesystem::path& m_dir = m_folder.Dir();
};

// Copies fixture into folder (a builder's folder) and returns the copy.
inline std::string CopyFixture(const std::string& fixture, const std::string& folder) {
    std::string target = folder + fixture;
    std::filesystem::copy_file(std::string(VEMO_FIXTURES) + "/" + fixture, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

// The visible cell texts of a table of the model, row by row (cells covered
// by a merge left out).
inline std::vector<std::vector<std::string>> ModelTable(const CWordDocument& doc, size_t index) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : doc.Data().tables.at(index).rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row)
            if (cell.span > 0 && !cell.mergedAbove) cells.push_back(cell.text);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace vemo::test

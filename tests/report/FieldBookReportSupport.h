// What the record-book tests share: the example field books copied into a
// folder, bad field books refused, and cell texts compared with their blanks squeezed (the books
// pad their columns with blanks the word processor may keep or fold).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "Converted.h"
#include "ReportTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"

namespace vemo::test {

// Runs of blanks (no-break spaces too) become one blank, and the ends are
// trimmed.
inline std::string Squeezed(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool noBreak = text.compare(i, 2, "\xC2\xA0") == 0;
        if (c == ' ' || c == '\t' || noBreak) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            if (noBreak) ++i;
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Copies the example field book title.ext and its companion files (exts)
// into folder; the field book's path.
inline std::string CopyExampleBook(const std::string& folder, const std::string& title,
                                   const std::string& ext,
                                   std::initializer_list<const char*> companions) {
    for (const char* companion : companions)
        std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + title + companion,
                                   folder + title + companion,
                                   std::filesystem::copy_options::overwrite_existing);
    std::string path = folder + title + ext;
    std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + title + ext, path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

// The document Report makes of the example field book "recordbook" + ext
// and its companions, copied into folder: what a conversion is registered
// with. Throws, naming the book, when none is made.
template <class Report>
std::string ExampleBookDocument(const std::string& folder, const std::string& ext,
                                std::initializer_list<const char*> companions,
                                const std::string& book) {
    FakePlatform platform;
    RecordingProgress progress;
    Report report(progress);
    auto path = report.CreateReport(CopyExampleBook(folder, "recordbook", ext, companions));
    if (!path) throw std::runtime_error("no " + book + ": " + platform.MessageLog());
    return *path;
}

// A report saved as expected beside its field book: the file is there,
// handed to the desktop without a message, after the four phases of progress
// whose last percentages are 90, 100 and −1 (closed).
template <class Run>
void ExpectSavedBesideTheBook(const Run& run, const std::optional<std::string>& saved,
                              const std::string& expected) {
    using ::testing::ElementsAre;
    ASSERT_TRUE(saved) << run.platform.MessageLog();
    EXPECT_EQ(*saved, expected);
    EXPECT_TRUE(FileExists(*saved));
    EXPECT_THAT(run.platform.desktopOpened, ElementsAre(*saved));
    EXPECT_TRUE(run.platform.messages.empty()) << run.platform.MessageLog();
    EXPECT_THAT(run.progress.Texts(), ElementsAre("正在初始化......", "正在生成封面......",
                                                  "正在生成报表......", "正在保存文件......"));
    const std::vector<int> p = run.progress.Percentages();
    ASSERT_GE(p.size(), 3u);
    EXPECT_THAT(std::vector<int>(p.end() - 3, p.end()), ElementsAre(90, 100, -1));
}

// A field book no report can be made of: its content (nullptr: no file) and
// part of the message that says why.
struct BadBook {
    const char* name;
    const char* content;
    const char* message;
};

// Each bad book, saved as book in a folder of its own, is refused by a fresh
// Run (its platform and report) with its message; no document is written and
// nothing is handed to the desktop.
template <class Run>
void ExpectBadBooksRefused(const std::string& book, const std::string& document,
                           std::initializer_list<BadBook> books) {
    for (const BadBook& c : books) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Path(book);
        if (c.content) std::ofstream(path, std::ios::binary) << c.content;
        Run run;
        EXPECT_FALSE(run.report.CreateReport(path));
        EXPECT_TRUE(run.platform.HasMessage(c.message)) << run.platform.MessageLog();
        EXPECT_FALSE(FileExists(folder.Path(document)));
        EXPECT_TRUE(run.platform.desktopOpened.empty());
    }
}

// The first paragraph outside tables whose squeezed text contains fragment.
inline const OdtParagraph* FindContaining(const OdtDocument& doc, const std::string& fragment) {
    for (const OdtParagraph& p : doc.paragraphs)
        if (Squeezed(p.text).find(fragment) != std::string::npos) return &p;
    return nullptr;
}

}  // namespace vemo::test

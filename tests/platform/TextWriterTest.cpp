// What a writer refuses and why: a value not finite in what it was given
// itself (never in another writer's text or a message), and a write the
// system failed, with the system's reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class TextWriterTest : public ::testing::Test {
protected:
    // A file under the test's folder that holds "old".
    std::string OldFile(const std::string& name) const {
        const std::string path = m_folder.File(name);
        std::ofstream(path, std::ios::binary) << "old";
        return path;
    }
    ScopedFolder m_folder;
};

// Formats value as a message or a document would; the formatting counts it
// as a value not finite, which is what the cases turn on.
void FormatNonFinite(const char* format, double value) {
    const unsigned long before = NonFiniteValuesFormatted();
    FormatText(format, value);
    EXPECT_EQ(NonFiniteValuesFormatted(), before + 1);
}

}  // namespace

// Two writers open at once, and messages formatted meanwhile: each writer
// answers for its own text only.
TEST_F(TextWriterTest, AWriterIsRefusedOnlyForWhatItWasGiven) {
    const struct {
        const char* name;
        void (*between)(CTextWriter& other);  // done between the clean writer's lines
        int otherLine;                        // the other writer's non-finite line, 0: none
    } cases[] = {
        {"the other writer prints a nan", [](CTextWriter& o) { o.Printf("Q %8.3f\n", kNan); }, 1},
        {"the other writer is given an inf text",
         [](CTextWriter& o) { o.Write(FormatText("Q %8.3f\n", kInf)); }, 1},
        {"a message formatted with inf",
         [](CTextWriter&) { FormatNonFinite("超出范围: %f", kInf); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cleanPath = OldFile("clean.ou2"), otherPath = OldFile("other.map");
        CTextWriter clean, other;
        ASSERT_TRUE(clean.Open(cleanPath));
        ASSERT_TRUE(other.Open(otherPath));
        clean.Printf("P %8.3f\n", 1.0);
        c.between(other);
        clean.Write(FormatText("P %8.3f\n", 2.0));
        clean.Printf("P %8.3f\n", 3.0);
        EXPECT_TRUE(clean.Close());
        EXPECT_EQ(clean.NonFiniteLine(), 0);
        EXPECT_EQ(ReadBytes(cleanPath), "P    1.000\r\nP    2.000\r\nP    3.000\r\n");
        EXPECT_EQ(other.Close(), c.otherLine == 0);
        EXPECT_EQ(other.NonFiniteLine(), c.otherLine);
    }
}

// A document written as it stands (the RTF reports, built before they are
// saved) is refused for a word that reads as a value not finite, wherever
// the RTF puts it, once the formatting printed such a value since the
// document was begun. Words and control words that only contain those
// letters are text, and so is a point named NAN (南) when nothing overflowed.
TEST_F(TextWriterTest, ARawDocumentIsRefusedForANonFiniteNumberOnly) {
    const struct {
        const char* rtf;
        bool overflowed;  // a value not finite was formatted for the document
        int line;         // 0: the document is written
    } cases[] = {
        {"{\\rtf1{\\info{\\title Information}}\n\\pard nano Nancy INFO nan1 inf_2\\par}", true, 0},
        {"{\\rtf1\\infinite \\nan\\par}", true, 0},
        {"{\\rtf1\n\\pard 12.500\\cell nan\\cell\\par}", true, 2},
        {"{\\rtf1\n\\pard\n\\u20013?-inf\\par}", true, 3},
        {"{\\rtf1\n\\pard  X = INF\\par}", true, 2},
        {"{\\rtf1\n\\pard NAN\\cell 12.500\\cell\\par}", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        const unsigned long begun = NonFiniteValuesFormatted();
        if (c.overflowed) FormatNonFinite("%.3f", kNan);
        const std::string path = OldFile("report.rtf");
        CTextWriter w;
        ASSERT_TRUE(w.Open(path, TextEncoding::Utf8, false));
        w.TextBegunAt(begun);
        w.WriteRaw(c.rtf);
        EXPECT_EQ(w.Close(), c.line == 0);
        EXPECT_EQ(w.NonFiniteLine(), c.line);
        EXPECT_EQ(ReadBytes(path), c.line ? "old" : c.rtf);
    }
}

// A user's own text (an edited file, the settings) is written as given,
// whatever words it holds.
TEST_F(TextWriterTest, AUsersTextIsWrittenAsGiven) {
    const std::string path = OldFile("net.in2");
    CTextWriter w;
    w.TakeTextAsGiven();
    ASSERT_TRUE(w.Open(path, TextEncoding::Utf8, false));
    w.Write("nan, inf\n");
    w.WriteRaw("NaN\n");
    EXPECT_TRUE(w.Close());
    EXPECT_EQ(ReadBytes(path), "nan, inf\nNaN\n");
}

// A write the system refuses (here a file larger than the process may
// write) fails the writer with the system's error number; what stood under
// the path stays, and no temporary file is left.
TEST_F(TextWriterTest, AFailedWriteKeepsTheSystemsReason) {
    const std::string path = OldFile("full.ou2");
    CTextWriter w;
    ASSERT_TRUE(w.Open(path));
    {
        ScopedFileSizeLimit limit(4096);
        w.Write(std::string(20000, 'P'));
        EXPECT_FALSE(w.Close());
    }
    EXPECT_EQ(w.Error(), EFBIG);
    EXPECT_EQ(w.NonFiniteLine(), 0);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Dir()), fs::directory_iterator()), 1);
}

// A writer that goes without being closed (its run ended by an exception or
// stopped early) leaves what stood under its path byte for byte, or nothing
// where nothing stood, and no file of its own in the folder.
TEST_F(TextWriterTest, AWriterNeverClosedLeavesTheFolderAsItWas) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed);
        const std::string path = m_folder.File(existed ? "net.ou2" : "new.ou2");
        if (existed) OldFile("net.ou2");
        {
            CTextWriter report;
            ASSERT_TRUE(report.Open(path));
            report.Write("a report cut short\n");
        }
        EXPECT_EQ(fs::exists(path), existed);
        if (existed) {
            EXPECT_EQ(ReadBytes(path), "old");
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Dir()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"net.ou2"});
    }
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/FileBytes.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

std::string TempDir() {
    std::string dir = fs::temp_directory_path() / ("vemo-platform-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir + "/";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(Encoding, DetectsUtf8Gb18030AndBom) {
    const std::string utf8 = "点名 K1";
    const std::string gb = "\xB5\xE3\xC3\xFB K1";  // the same text in GB18030
    TextEncoding e;
    EXPECT_EQ(DecodeText(gb, &e), utf8);
    EXPECT_EQ(e, TextEncoding::Gb18030);
    EXPECT_EQ(DecodeText(utf8, &e), utf8);
    EXPECT_EQ(e, TextEncoding::Utf8);
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF" + utf8, &e), utf8);
    EXPECT_EQ(e, TextEncoding::Utf8Bom);
    EXPECT_EQ(Utf8ToGb18030(utf8), gb);
}

TEST(Encoding, BinaryBytesNeverFail) {
    std::string junk("\x00\xFF\x81\x30\xFE", 5);
    std::string text = DecodeText(junk);
    EXPECT_FALSE(text.empty());
}

TEST(Encoding, WidthCountsGb18030Bytes) {
    EXPECT_EQ(Gb18030Width("AB"), 2);
    EXPECT_EQ(Gb18030Width("点名"), 4);
    EXPECT_EQ(Gb18030Width("┌─┐"), 6);
    EXPECT_EQ(Gb18030Width("，"), 2);
}

TEST(TextFormat, StringWidthsCountGb18030Bytes) {
    EXPECT_EQ(FormatText("%6s|", "点名"), "  点名|");
    EXPECT_EQ(FormatText("%-6s|", "点名"), "点名  |");
    EXPECT_EQ(FormatText("%-5s|", "K1"), "K1   |");
    EXPECT_EQ(FormatText("%.3s|", "点名"), "点|");  // never cuts a character in half
    EXPECT_EQ(FormatText("%*s|", 4, "a"), "   a|");
    EXPECT_EQ(FormatText("%5d %8.3f %c %%", 42, 3.14159, 'L'), "   42    3.142 L %");
    EXPECT_EQ(FormatText("%ld %lf %.2e", 7L, 0.5, 1234.0), "7 0.500000 1.23e+03");
}

TEST(TextFormat, LineHelpers) {
    EXPECT_TRUE(IsBlankLine(" \r\n"));
    EXPECT_FALSE(IsBlankLine("\t"));
    EXPECT_EQ(CommasToBlanks("a,b，c"), "a b c");
    EXPECT_EQ(ToUpperAscii("k1点a"), "K1点A");
    EXPECT_EQ(Trim("  a b \r\n"), "a b");
}

TEST(TextFile, ReadsCrLfAndLfWithLineNumbersAndSeek) {
    std::string path = TempDir() + "lines.txt";
    WriteBytes(path, "one\r\n\r\n\xB5\xE3\nlast");
    CTextReader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.Encoding(), TextEncoding::Gb18030);
    std::string line;
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "one");
    size_t mark = r.Tell();
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "点");
    EXPECT_EQ(r.LineNumber(), 3);
    r.Seek(mark);
    EXPECT_EQ(r.LineNumber(), 1);
    ASSERT_TRUE(r.ReadLine(line));
    ASSERT_TRUE(r.ReadLine(line));
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_FALSE(r.Open(TempDir() + "missing.txt"));
}

TEST(TextFile, DataLinesSkipBlankLinesAndTurnCommasToBlanks) {
    CTextReader r;
    r.OpenText("\n  \r\nK1,100.0，2\n\t\nlast");
    std::string line;
    ASSERT_TRUE(r.ReadDataLine(line));
    EXPECT_EQ(line, "K1 100.0 2");
    EXPECT_EQ(r.LineNumber(), 3);  // the blank lines still count
    ASSERT_TRUE(r.ReadDataLine(line));
    EXPECT_EQ(line, "\t");  // a tab is text, not blank
    ASSERT_TRUE(r.ReadDataLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(r.ReadDataLine(line));
}

TEST(TextFile, WritesGb18030CrLfAndReplacesOnlyOnClose) {
    std::string path = TempDir() + "out.ou2";
    WriteBytes(path, "old");
    {
        CTextWriter w;
        ASSERT_TRUE(w.Open(path));
        w.Printf("%-4s|\n", "点");
        EXPECT_EQ(ReadBytes(path), "old");  // not yet replaced
        ASSERT_TRUE(w.Close());
    }
    EXPECT_EQ(ReadBytes(path), "\xB5\xE3  |\r\n");
    {
        CTextWriter w;
        ASSERT_TRUE(w.Open(path));
        w.Write("half");
        w.Discard();
    }
    EXPECT_EQ(ReadBytes(path), "\xB5\xE3  |\r\n");
    CTextWriter bad;
    EXPECT_FALSE(bad.Open(TempDir() + "no/such/folder/x.ou2"));
}

TEST(Paths, SplitsAndFindsAnyCaseExtension) {
    EXPECT_EQ(DirectoryOf("/a/b/net.IN2"), "/a/b/");
    EXPECT_EQ(TitleOf("/a/b/net.IN2"), "net");
    EXPECT_EQ(ExtensionOf("/a/b.c/net"), "");
    std::string dir = TempDir();
    WriteBytes(dir + "net.in1", "x");
    EXPECT_EQ(FindFileAnyCase(dir + "net.IN1"), dir + "net.in1");
    EXPECT_EQ(FindFileAnyCase(dir + "none.IN1"), dir + "none.IN1");
}

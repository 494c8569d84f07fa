#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "platform/Encoding.h"
#include "platform/LargeAllocation.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

// One folder for the test program's files, removed when the program ends
// (some tests leave files of megabytes).
std::string TempDir() {
    static const ScopedFolder folder;
    return folder.Dir().string() + "/";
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

// GB18030 text is converted run by run, ASCII copied as it stands; what
// comes out must be the whole text's conversion, bad bytes included. The
// pieces' UTF-8 is known (the GB18030 tables), so any mixture of them has a
// known result: a two-byte and a four-byte character whose second byte is
// an ASCII digit, a character outside the BMP, bytes that start no sequence.
TEST(Encoding, Gb18030RunsDecodeLikeTheWholeText) {
    struct Piece {
        std::string gb, utf8;
    };
    const Piece pieces[] = {
        {"K1 0.5\r\n", "K1 0.5\r\n"}, {"\xB5\xE3", "点"},
        {"\x81\x30\x89\x38", "ß"},    {"\x94\x39\xFC\x36", "\xF0\x9F\x98\x80"},
        {"\x80", "\xEF\xBF\xBD"},     {"\xFF", "\xEF\xBF\xBD"},
    };
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string gb, utf8;
        for (int n = random() % 12; n > 0; --n) {
            const Piece& piece = pieces[random() % std::size(pieces)];
            gb += piece.gb;
            utf8 += piece.utf8;
        }
        ASSERT_EQ(Gb18030ToUtf8(gb), utf8) << "round " << round;
    }
    // A run whose conversion fills the converter's buffer many times over.
    std::string gb = "a", utf8 = "a";
    for (int i = 0; i < 5000; ++i) gb += "\xB5\xE3\xC3\xFB", utf8 += "点名";
    EXPECT_EQ(Gb18030ToUtf8(gb + "b"), utf8 + "b");

    // Sequences cut short or refused: one replacement for the byte that
    // starts each, and reading goes on with the next byte, even an ASCII one.
    struct Case {
        std::string gb, utf8;
    };
    const std::string bad = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"A\xB5", "A" + bad},  // cut short by the end
        {"\xB5\xE3\xC3", "点" + bad},
        {"\x81\x30\x81 B", bad + "0" + bad + " B"},  // a four-byte start cut by a blank
        {"\x81\x30\r\n", bad + "0\r\n"},
        {"\x81\x7F", bad + "\x7F"},  // not a second byte
        {"x\x81\xFFy", "x" + bad + bad + "y"},
    };
    for (const Case& c : cases) EXPECT_EQ(Gb18030ToUtf8(c.gb), c.utf8);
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

// Fixed-point and integer conversions must give the C library's text to the
// last character: every rounding case (halfway values, carries into a new
// digit, negative values rounding to zero), widths either side.
TEST(TextFormat, NumbersMatchTheCLibrary) {
    auto expectSame = [](const char* format, auto value) {
        char expected[512];
        std::snprintf(expected, sizeof expected, format, value);
        EXPECT_EQ(FormatText(format, value), expected) << format << " of " << value;
    };
    const double special[] = {0.0,          -0.0,     0.5,     1.5,     2.5,
                              0.125,        0.375,    -0.5,    -0.0004, 9.9995,
                              99.995,       0.045,    1e-300,  -1e-300, 1e22,
                              1.7e308,      -123.456, 4.35,    2.675,   1000000.5,
                              0.1,          5e-5,     99999.5, -9.5,    123456789.987654321,
                              6.02214076e23};
    const char* fixed[] = {"%f",   "%.0f",  "%.1f",   "%.2f",    "%.3f",   "%.4f",
                           "%.6f", "%.10f", "%8.3f",  "%-8.3f|", "%12.4f", "%3.5f",
                           "%lf",  "%.17f", "%20.0f", "%F",      "%40.3f", "%-40.3f|"};
    for (const char* format : fixed)
        for (double v : special) expectSame(format, v);
    // Random values over many magnitudes, in every precision reports use.
    std::mt19937_64 rng(35);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 15), decimals(0, 12);
    for (int n = 0; n < 20000; ++n) {
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        const std::string format =
            "%" + std::to_string(decimals(rng) + 4) + "." + std::to_string(decimals(rng)) + "f";
        expectSame(format.c_str(), v);
    }
    for (int v : {0, 7, -7, 123456, INT_MAX, INT_MIN}) {
        for (const char* format : {"%d", "%5d", "%-6d|", "%i", "%12d", "%40d", "%-40d|"})
            expectSame(format, v);
    }
    for (long v : {0L, -1L, LONG_MAX, LONG_MIN}) expectSame("%-22ld|", v);
    // Flags and conversions the fast path leaves to the C library.
    expectSame("%+.2f", 1.005);
    expectSame("%08.3f", -2.5);
    expectSame("% d", 42);
    expectSame("%.3d", 5);
    expectSame("%f", std::nan(""));
    expectSame("%8.2f", -INFINITY);
    EXPECT_EQ(FormatText("%*.*f|", -9, 2, 3.14159), "3.14     |");
}

// A format is read once and replayed while it stands unchanged; one
// rewritten where it stood, many formats in turn and the odd corners of the
// syntax (%%, a trailing '%', '*', long runs of text) still print as the C
// library prints them.
TEST(TextFormat, FormatsReadOnceStillFollowTheirText) {
    auto expectLikePrintf = [](const char* format, double value, int number) {
        char expected[512];
        std::snprintf(expected, sizeof expected, format, value, number);
        EXPECT_EQ(FormatText(format, value, number), expected) << format;
    };
    char buffer[64];
    const char* rewrites[] = {"%8.3f|%5d", "%-9.1f|%-4d", "%12.6f%%%d", "x%.0f y%3d"};
    for (int round = 0; round < 3; ++round)
        for (const char* text : rewrites) {
            std::snprintf(buffer, sizeof buffer, "%s", text);  // the same address each time
            expectLikePrintf(buffer, 3.14159 * round, 42 + round);
        }
    const char* many[] = {"%f %d",
                          "%.2f|%d|",
                          "%10.4f:%-6d:",
                          "%e %d",
                          "%g|%x",
                          "%-12.3f|%5d",
                          "%.9f %o",
                          "[%8.1f][%3d]",
                          "%.5f%%%d%%",
                          "%.3f %i",
                          "%20.10f %d",
                          "%1.0f.%d.",
                          "A very long run of plain text before %.2f and %d"};
    for (int round = 0; round < 4; ++round)
        for (const char* format : many) {
            expectLikePrintf(format, -0.125 * round - 1e-7, round * 1000 - 7);
        }
    EXPECT_EQ(FormatText("%*.*f|%-*d|", 9, 2, 3.14159, 5, 7), "     3.14|7    |");
    const std::string trailingPercent = "100%% done%";  // the lone '%' stays as written
    EXPECT_EQ(FormatText(trailingPercent.c_str()), "100% done%");
    EXPECT_EQ(FormatText("%%%%%s%%", "a"), "%%a%");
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

// A whole file for an editor: the reader's lines joined by '\n', one more
// at the end when the file's last line had a line end, and what is needed to
// write it back the same way.
TEST(TextFile, AWholeFileIsItsLinesJoined) {
    struct Case {
        const char* name;
        std::string bytes, text;
        TextEncoding encoding;
        bool crlf, finalNewline;
    };
    const Case cases[] = {
        {"crlf", "a\r\nb\r\n", "a\nb\n", TextEncoding::Utf8, true, true},
        {"lf", "a\nb\n", "a\nb\n", TextEncoding::Utf8, false, true},
        {"no last line end", "a\r\nb", "a\nb", TextEncoding::Utf8, true, false},
        {"empty lines kept", "\r\n\r\na\r\n\r\n", "\n\na\n\n", TextEncoding::Utf8, true, true},
        {"first line end decides", "a\nb\r\n", "a\nb\n", TextEncoding::Utf8, false, true},
        {"a CR inside a line stays", "a\rb\r\r\n", "a\rb\r\n", TextEncoding::Utf8, true, true},
        {"a CR ending the file goes", "a\r", "a", TextEncoding::Utf8, true, false},
        {"empty", "", "", TextEncoding::Utf8, true, false},
        {"one line end", "\n", "\n", TextEncoding::Utf8, false, true},
        {"gb18030", "\xB5\xE3\xC3\xFB\r\nK1\r\n", "点名\nK1\n", TextEncoding::Gb18030, true, true},
        {"bom", "\xEF\xBB\xBF\xE7\x82\xB9\n", "点\n", TextEncoding::Utf8Bom, false, true},
    };
    const std::string path = TempDir() + "whole.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        TextFileText file;
        ASSERT_TRUE(ReadTextFile(path, file));
        EXPECT_EQ(file.text, c.text);
        EXPECT_EQ(file.encoding, c.encoding);
        EXPECT_EQ(file.crlf, c.crlf);
        EXPECT_EQ(file.finalNewline, c.finalNewline);
    }
    TextFileText file;
    EXPECT_FALSE(ReadTextFile(TempDir() + "missing.txt", file));
    EXPECT_FALSE(ReadTextFile(TempDir(), file));  // a folder is not a file
}

// Files of megabytes are read into huge pages: every byte must still arrive,
// in GB18030 (decoded into such a buffer as well) as in UTF-8.
TEST(TextFile, FilesOfMegabytesReadWhole) {
    const std::string path = TempDir() + "large.ou2";
    for (const bool gb18030 : {false, true}) {
        SCOPED_TRACE(gb18030 ? "gb18030" : "utf-8");
        std::string bytes, text;
        for (int line = 0; bytes.size() < (size_t{3} << 20); ++line) {
            const std::string number = std::to_string(line);
            bytes += (gb18030 ? "\xB5\xE3" : "\xE7\x82\xB9") + number + "\r\n";
            text += "点" + number + "\n";
        }
        WriteBytes(path, bytes);
        TextFileBytes raw;
        ASSERT_TRUE(ReadTextFileBytes(path, raw));
        EXPECT_EQ(raw.bytes.size(), bytes.size());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(raw.bytes.data()) % kHugePageBytes, 0u);
        TextFileText file;
        ASSERT_TRUE(ReadTextFile(path, file));
        EXPECT_TRUE(file.text == text);
        CTextReader reader;
        ASSERT_TRUE(reader.Open(path));
        std::string joined;
        for (std::string line; reader.ReadLine(line);) joined += line + "\n";
        EXPECT_TRUE(joined == text);
    }
}

// Only regular files are read: a named pipe must not stop the reader, a
// device is no file whatever it holds, a folder holds no text. A link to a
// regular file is read like the file.
TEST(TextFile, OnlyRegularFilesAreRead) {
    const std::string dir = TempDir() + "nonregular/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto files = nonregular::MakeNonRegularFiles(dir, ".IN2");
    struct Reader {
        const char* name;
        bool limited;  // stops at a line too long, so even /dev/zero would end
        std::function<bool(const std::string&)> read;
    };
    const Reader readers[] = {
        {"CTextReader", true,
         [](const std::string& path) {
             CTextReader reader;
             const bool read = reader.Open(path);
             EXPECT_EQ(reader.BadLine(), 0);  // refused as no file, not for its lines
             return read;
         }},
        {"ReadTextLines", true,
         [](const std::string& path) {
             std::vector<std::string> lines;
             int longLine = 0;
             const bool read = ReadTextLines(path, lines, kMaxDataLineBytes, &longLine);
             EXPECT_EQ(longLine, 0);
             return read;
         }},
        {"ReadTextFile", false,
         [](const std::string& path) {
             TextFileText file;
             return ReadTextFile(path, file);
         }},
        {"ReadTextFileBytes", false,
         [](const std::string& path) {
             TextFileBytes file;
             return ReadTextFileBytes(path, file);
         }},
    };
    for (const Reader& reader : readers) {
        for (const auto& file : files) {
            if (!reader.limited && file.path == files[1].path) continue;  // would never end
            SCOPED_TRACE(std::string(reader.name) + ", " + file.what);
            bool read = true;
            EXPECT_TRUE(nonregular::ReturnsWithoutWaiting(files[0].path,
                                                          [&] { read = reader.read(file.path); }));
            EXPECT_FALSE(read);
        }
        SCOPED_TRACE(reader.name);
        WriteBytes(dir + "real.IN2", "1 2 3\n");
        fs::create_symlink(dir + "real.IN2", dir + "link.IN2");
        EXPECT_TRUE(reader.read(dir + "link.IN2"));
        fs::remove(dir + "link.IN2");
    }
}

// A data file's line may hold kMaxDataLineBytes bytes, its line end not
// counted; a longer one is refused with its number as soon as it is seen,
// also where it runs across the pieces the file is read in (a mebibyte).
// The editor's readers take it whole.
TEST(TextFile, ADataLineLongerThanTheLimitIsRefusedWithItsNumber) {
    const size_t limit = kMaxDataLineBytes;
    const std::string full(limit, 'x'), over(limit + 1, 'x');
    const size_t piece = size_t{1} << 20;
    // So many blank lines that the CR after a line of n bytes is the last
    // byte of the first piece.
    auto crAtPieceEnd = [&](size_t n) { return std::string(piece - 1 - n, '\n'); };
    struct Case {
        const char* name;
        std::string bytes;
        int longLine;  // 0: read, and line 2 is the longest
    };
    const Case cases[] = {
        {"at the limit, LF", "a\n" + full + "\nb\n", 0},
        {"at the limit, CR LF", "a\r\n" + full + "\r\nb\r\n", 0},
        {"at the limit, last line without its end", "a\n" + full, 0},
        {"at the limit, CR ending the file", "a\n" + full + "\r", 0},
        {"at the limit after a byte-order mark", "\xEF\xBB\xBF" + full + "\nb\n", 0},
        {"one over, LF", "a\n\n" + over + "\nb\n", 3},
        {"one over, CR LF", "a\r\n" + over + "\r\nb\r\n", 2},
        {"one over, last line", "a\n" + over, 2},
        {"a CR inside the line counts", "a\n" + full + "\rx\n", 2},
        {"one over after the first piece", std::string(piece, '\n') + over + "\n", int(piece) + 1},
        {"at the limit, CR at the end of a piece", crAtPieceEnd(limit) + full + "\r\n" + "a\n", 0},
        {"one over, CR at the end of a piece", crAtPieceEnd(limit + 1) + over + "\r\n" + "a\n",
         int(piece - limit - 1)},
        {"gigabytes of one line, in short", std::string(3 * piece, 'x'), 1},
    };
    const std::string path = TempDir() + "long.IN2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        CTextReader reader;
        std::vector<std::string> lines;
        int longLine = -1;
        EXPECT_EQ(ReadTextLines(path, lines, kMaxDataLineBytes, &longLine), c.longLine == 0);
        EXPECT_EQ(longLine, c.longLine);
        ASSERT_EQ(reader.Open(path), c.longLine == 0);
        EXPECT_EQ(reader.BadLine(), c.longLine);
        if (c.longLine == 0) {
            size_t longest = 0;
            for (std::string_view line; reader.ReadLine(line);)
                longest = std::max(longest, line.size());
            EXPECT_EQ(longest, limit);
        }
        TextFileText file;  // the editor's
        EXPECT_TRUE(ReadTextFile(path, file));
        EXPECT_TRUE(reader.Open(path, kAnyLineLength));
    }
}

// A NUL byte is in no data file; the C library would take it for the end of
// the line and read on with what stands before it. A data read refuses the
// line that holds one, wherever it stands; the editor's readers keep it.
TEST(TextFile, ADataLineWithANulByteIsRefusedWithItsNumber) {
    using namespace std::string_literals;
    const size_t piece = size_t{1} << 20;
    struct Case {
        const char* name;
        std::string bytes;
        int badLine;
    };
    const Case cases[] = {
        {"inside a number",
         "K1\nP5 L 83.5\0"s
         "0075\nP2 L 1\n",
         2},
        {"inside a name",
         "K1\r\nP\0"s
         "5 L 83.50075\r\nP2 L 1\r\n",
         2},
        {"before the last field", "BM1 100\nP3 P4 5.6673 0.9\0 9\n"s, 2},
        {"alone on a line", "a\n\0\nb\n"s, 2},
        {"at the start, after a byte-order mark", "\xEF\xBB\xBF\0a\n"s, 1},
        {"in the last line, without its end", "a\nb\0"s, 2},
        {"after the first piece", std::string(piece, '\n') + "a\0"s + "\n",
         static_cast<int>(piece) + 1},
        {"before a line too long", "a\0\n"s + std::string(kMaxDataLineBytes + 1, 'x'), 1},
    };
    const std::string path = TempDir() + "nul.IN2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        CTextReader reader;
        EXPECT_FALSE(reader.Open(path));
        EXPECT_EQ(reader.BadLine(), c.badLine);
        std::vector<std::string> lines;
        int badLine = 0;
        EXPECT_FALSE(ReadTextLines(path, lines, kMaxDataLineBytes, &badLine));
        EXPECT_EQ(badLine, c.badLine);
        TextFileText text;
        EXPECT_FALSE(ReadTextFile(path, text, kMaxDataLineBytes));
        EXPECT_EQ(text.badLine, c.badLine);
        ASSERT_TRUE(ReadTextFile(path, text));  // the editor's
        EXPECT_NE(text.text.find('\0'), std::string::npos);
        EXPECT_TRUE(reader.Open(path, kAnyLineLength));
    }
}

// A file's size is no measure of its lines: a sparse file of tens of
// gigabytes, which takes no room on disk, is refused at its first bad line
// having read only the pieces before it.
TEST(TextFile, ASparseFileOfGigabytesIsRefusedAtItsFirstBadLine) {
    const off_t size = off_t{40} << 30;
    struct Case {
        const char* name;
        std::string start;
        int badLine;
    } cases[] = {
        {"a first line too long", std::string(kMaxDataLineBytes + 1, 'x'), 1},
        {"good lines, then the zeros of the hole", "1 1 1.0\nBM1 100.000\n", 3},
    };
    const std::string path = TempDir() + "sparse.IN1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.start);
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
        CTextReader reader;
        EXPECT_FALSE(reader.Open(path));
        EXPECT_EQ(reader.BadLine(), c.badLine);
        TextFileBytes file;
        EXPECT_FALSE(ReadTextFileBytes(path, file, kMaxDataLineBytes));
        EXPECT_EQ(file.badLine, c.badLine);
        fs::remove(path);
    }
}

// What is appended to a file while it is read is not read: a file that
// another program keeps filling (faster than it can be read) is read as far
// as it reached when it was opened, not until memory runs out.
TEST(TextFile, AFileThatGrowsWhileReadIsReadAsFarAsItReachedWhenOpened) {
    const std::string path = TempDir() + "growing.IN2";
    const std::string line = "P1 L 12.34560\n";
    std::string lines;
    for (int i = 0; i < 80000; ++i) lines += line;  // a mebibyte
    WriteBytes(path, lines);
    const size_t cap = size_t{128} << 20;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (size_t written = lines.size(); !done && written < cap; written += lines.size())
            out << lines << std::flush;
    });
    CTextReader reader;
    const bool read = reader.Open(path);
    done = true;
    writer.join();
    EXPECT_TRUE(read) << "line " << reader.BadLine();
    EXPECT_GE(reader.LineCount(), 80000u);
    EXPECT_LT(reader.LineCount() * line.size(), cap / 2);
    // Every line whole; the last may have been cut where a write had got to.
    for (std::string got; reader.ReadLine(got);) {
        if (!reader.AtEnd()) {
            ASSERT_EQ(got + "\n", line);
        }
    }
    fs::remove(path);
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

// A value printed as "inf" or "nan" in a result is an overflow, not a
// number: the writer keeps the old file, and names the first line that held
// one. Names that merely read "nan" are text and pass.
TEST(TextFile, AWriterRefusesAResultWithANumberThatIsNotFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        void (*write)(CTextWriter&, double, double);
        int line;              // 0: the file is written
        const char* lineText;  // the line the writer names
    } cases[] = {
        {"finite", [](CTextWriter& w, double, double) { w.Printf("%10.3f\n", 1.5); }, 0, ""},
        {"a name nan", [](CTextWriter& w, double, double) { w.Printf("%s %.1f\n", "nan", 2.0); }, 0,
         ""},
        {"Printf inf on line 2",
         [](CTextWriter& w, double i, double) {
             w.Write("head\n");
             w.Printf("P1 %10.3lf %e\n", 1.0, i);
         },
         2, "P1      1.000 inf"},
        {"nan formatted before, written in one piece",
         [](CTextWriter& w, double, double n) {
             const std::string text = FormatText("a\nb %g\nc\n", n);
             w.Write(text);
         },
         2, "b nan"},
        {"-nan of a fixed column",
         [](CTextWriter& w, double, double n) { w.Printf("%8.2f\n", -n); }, 1, "-nan"},
    };
    const ScopedFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("result.ou2");
        WriteBytes(path, "old");
        CTextWriter w;
        ASSERT_TRUE(w.Open(path));
        c.write(w, inf, nan);
        EXPECT_EQ(w.Close(), c.line == 0);
        EXPECT_EQ(w.NonFiniteLine(), c.line);
        EXPECT_EQ(w.NonFiniteText(), c.lineText);
        if (c.line) {
            EXPECT_EQ(ReadBytes(path), "old");
        }
        // Kept or replaced, the result stands alone: no temporary is left.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"result.ou2"});
    }
}

// Many short writes through the one converter of a file: ASCII and Chinese
// mixed, an invalid byte replaced without disturbing what follows.
TEST(TextFile, WritesManyPiecesThroughOneConverter) {
    std::string path = TempDir() + "pieces.ou2", expected;
    {
        CTextWriter w;
        ASSERT_TRUE(w.Open(path));
        for (int k = 0; k < 200; ++k) {
            w.Write(k % 3 ? "K1 " : "点名");
            expected += k % 3 ? "K1 " : "\xB5\xE3\xC3\xFB";
        }
        w.Write("\xFF\n");
        w.Write("名\n");
        ASSERT_TRUE(w.Close());
    }
    EXPECT_EQ(ReadBytes(path), expected + "?\r\n\xC3\xFB\r\n");
}

// Pieces of every length up to 40 bytes, line ends at every place in them,
// some Chinese, through Printf and Write, far past the writer's buffer: the
// file holds each piece with CR LF line ends in GB18030, in order, and the
// LF-only and UTF-8 writers leave the text as it stands.
TEST(TextFile, ManyPiecesOfEveryLengthComeOutInOrder) {
    const std::string path = TempDir() + "lengths.ou2";
    const struct {
        TextEncoding encoding;
        bool crlf;
    } kinds[] = {
        {TextEncoding::Gb18030, true}, {TextEncoding::Gb18030, false}, {TextEncoding::Utf8, true}};
    for (const auto& kind : kinds) {
        std::string expected;
        auto expect = [&](const std::string& piece) {
            std::string ends;
            for (char c : piece)
                ends += c == '\n' && kind.crlf ? std::string("\r\n") : std::string(1, c);
            expected += kind.encoding == TextEncoding::Gb18030 ? Utf8ToGb18030(ends) : ends;
        };
        CTextWriter w;
        ASSERT_TRUE(w.Open(path, kind.encoding, kind.crlf));
        for (int n = 0; n < 4000; ++n) {
            std::string piece(n % 41, 'a' + n % 26);
            if (!piece.empty()) piece[(n * 7) % piece.size()] = '\n';
            if (n % 9 == 0) piece += "点名";
            if (n % 5 == 0) piece.insert(piece.size() / 2, "\n\n\n");  // blank lines
            if (n % 2) {
                w.Printf("%s|%7.3f\n", piece.c_str(), n / 8.0);
                expect(piece + "|" + FormatText("%7.3f", n / 8.0) + "\n");
            } else {
                w.Write(piece);
                expect(piece);
            }
        }
        const std::string longText(100000, 'x');  // written in pieces of whole lines
        w.Write(longText + "\n" + longText);
        expect(longText + "\n" + longText);
        ASSERT_TRUE(w.Close());
        EXPECT_EQ(ReadBytes(path), expected);
    }
}

// A long text written at once names the line of its value that is not
// finite, however far into the text it stands.
TEST(TextFile, ALongTextNamesTheLineOfItsNonFiniteValue) {
    const std::string path = TempDir() + "long.ou2";
    WriteBytes(path, "old");
    CTextWriter w;
    ASSERT_TRUE(w.Open(path));
    w.Write("head\n");
    std::string text;
    for (int k = 0; k < 5000; ++k) text += FormatText("P%d %12.4f\n", k, 1000.0 + k);
    text += FormatText("Q %12.4f\n", std::numeric_limits<double>::infinity());
    w.Write(text);
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(w.NonFiniteLine(), 5002);
    EXPECT_EQ(w.NonFiniteText(), "Q          inf");
    EXPECT_TRUE(ReadBytes(path) == "old");
}

// A copy takes what is written while it is set, after its own lines and
// numbered as its own; a value that is not finite in the copied text fails
// both files, each naming its own line, while one written before the copy
// was set fails only the writer it went to.
TEST(TextFile, ACopyTakesTheTextWrittenWhileItIsSet) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const bool copiedNan : {false, true}) {
        SCOPED_TRACE(copiedNan);
        const std::string path = TempDir() + "report.ou2", copyPath = TempDir() + "net.map";
        WriteBytes(path, "old");
        WriteBytes(copyPath, "old");
        CTextWriter report, copy;
        ASSERT_TRUE(report.Open(path));
        ASSERT_TRUE(copy.Open(copyPath));
        copy.Write("head1\nhead2\n");
        report.Printf("s1 %.1f\n", copiedNan ? 1.0 : nan);
        report.SetCopy(&copy);
        report.Printf("P %5.1f\n", 1.0);
        report.Write("中\n");
        report.Printf("Q %.2f\n", copiedNan ? nan : 2.0);
        report.SetCopy(nullptr);
        report.Write("s2\n");
        copy.Write("end\n");
        EXPECT_FALSE(report.Close());
        EXPECT_EQ(report.NonFiniteLine(), copiedNan ? 4 : 1);
        EXPECT_EQ(copy.Close(), !copiedNan);
        EXPECT_EQ(copy.NonFiniteLine(), copiedNan ? 5 : 0);
        EXPECT_EQ(copy.NonFiniteText(), copiedNan ? "Q nan" : "");
        EXPECT_EQ(ReadBytes(copyPath),
                  copiedNan ? "old" : "head1\r\nhead2\r\nP   1.0\r\n\xD6\xD0\r\nQ 2.00\r\nend\r\n");
    }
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

/*
 * Feeds malformed plane observation texts to CRead and checks how each read ends. A table pins the
 * exact message boxes for one fault at a time; a second set of hostile inputs only demands a
 * result of 0 or 1 and at least one box on failure. Texts reach the reader through ReadPlaneText,
 * while the missing-file test sets the path itself and calls ReadData. The boxes are collected by
 * a FakePlatform, created before the reader so that it is there to record them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/TextFile.h"
#include "tests/data/PlaneFiles.h"
#include "vemowin/data/Read.h"

namespace {

using planetest::ReadPlaneText;
using planetest::ScopedUnits;

// The caption also decides the icon expected in the table test: boxes under kReader carry
// Information, those under kApp carry Warning.
const char* const kReader = "读取二维观测数据 VEMO-PLORIN";
const char* const kApp = "VEMO-PLORIN";

// One group, two known points; line 2 is blank, so the stations start at 5.
const std::string kHead = "1 2 2 1\n\nK1 0 0\nK2 100 0\n";

// One faulty text and what the reader must say about it; `what` only labels a failed check.
struct FailureCase {
    const char* what;
    std::string text;
    // A list, since one read can raise several boxes: an azimuth and a distance between K1 and K2
    // give one each, while the direction K2 L 5 in the same text gives none.
    std::vector<std::string> messages;  // every box, in order
    // Shared by all boxes of a case, and to be set from kReader or kApp themselves, because the
    // icon check compares pointers and not characters.
    const char* caption;
};

TEST(ReadPlaneFailures, EveryMessageWithItsLineCaptionAndIcon) {
    const FailureCase cases[] = {
        {"empty file", "", {"在第 0 行读取数据错误!"}, kReader},
        {"too few precision values", "1 2\n", {"在第 1 行读取数据错误!"}, kReader},
        {"too many precision values", "1 2 3\n\n1 2 3 4 5\n", {"在第 3 行读取数据错误!"}, kReader},
        {"fourth value no integer", "1 2 3 x\n", {"在第 1 行读取数据错误!"}, kReader},
        {"precision line does not scan", "a b c 1\n", {"在第 1 行读取数据错误!"}, kReader},
        {"end inside the precision groups", "1 2 3 1\n\n", {"在第 2 行读取数据错误!"}, kReader},
        {"three values after a blank first line",
         "\n1 2 3\nK1 0 0\nP1\nK1 L 0\n",
         {"没有先验精度!"},
         kReader},
        {"known point twice", kHead + "k2 5 5\nP1\nK1 L 0\n", {"已知点K2坐标重复输入!"}, kReader},
        {"known point does not scan",
         "1 2 3\n\nK1 0 x\nP1\nK1 L 0\n",
         {"在第 3 行读取数据错误!"},
         kReader},
        {"end inside the known points", "1 2 3\nK1 0 0\n\n", {"在第 3 行读取数据错误!"}, kReader},
        {"no known points", "1 2 3\n\nP1\nP2 L 0\n", {"在第 3 行读取数据错误!"}, kReader},
        {"station twice, other problems too",
         kHead + "P1\nK1 L 0\n\nP1\nK2 L 0\np1 X\n",
         {"测站'P1'的观测数据重复输入!", "IN2文件第10行数据出错!"},
         kReader},
        {"no observation", kHead + "P1\nP2\n", {"没有观测值"}, kReader},
        {"unknown type letter",
         kHead + "P1\nK1 L 0\n\nK2 X 5\n",
         {"在第 8 行读取数据错误!"},
         kReader},
        {"second word 12 is a type letter 1",
         kHead + "P1 12\nK1 L 0\n",
         {"在第 5 行读取数据错误!"},
         kReader},
        {"tab-only line", kHead + "P1\n\t\t\nK1 L 0\n", {"在第 6 行读取数据错误!"}, kReader},
        {"not numeric",
         kHead + "P1\nK1 L 0\nK2 S 1O0\n",
         {"第7行数据格式错,第3项应为数字型!"},
         kApp},
        {"sixth word not numeric",
         kHead + "P1\nK1 S 100 1 2 b\n",
         {"第6行数据格式错,第6项应为数字型!"},
         kApp},
        {"group above the groups",
         kHead + "P1\nK1 L 0\n\nK2 L 5 2\n",
         {"8行存在无效的数据格式!"},
         kApp},
        {"direction, default group 0", kHead + "P1 0\nK1 L 0\n", {"6行存在无效的数据格式!"}, kApp},
        {"azimuth, default group 0", kHead + "P1 0\nK1 A 10\n", {"6行存在无效的数据格式!"}, kApp},
        {"direction, default group 3 of 1",
         kHead + "P1 3\nK1 L 10\n",
         {"6行存在无效的数据格式!"},
         kApp},
        {"distance, default group 3 of 1",
         kHead + "P1 3\nK1 S 10\n",
         {"6行存在无效的数据格式!"},
         kApp},
        {"direction written group 0", kHead + "P1\nK1 L 0 0\n", {"6行存在无效的数据格式!"}, kApp},
        {"direction written group -2", kHead + "P1\nK1 L 0 -2\n", {"6行存在无效的数据格式!"}, kApp},
        {"azimuth and distance between known points",
         kHead + "K1\nK2 A 10\nP1 L 0\nK2 S 100\nK2 L 5\n",
         {"已知点'K1'到已知点'K2'上有方位角观测值!", "已知点'K1'到已知点'K2'上有边长观测值!"},
         kApp},
        {"overflowing coordinate",
         "1 2 3\nK1 1e400 0\nP1\nK1 L 0\n",
         {"在第 2 行读取数据错误!"},
         kReader},
        {"overflowing observation",
         kHead + "P1\nK1 S " + std::string(400, '9') + "\n",
         {"在第 6 行读取数据错误!"},
         kReader},
        // White space inside a word: the count of the first pass and the scan
        // of the second must not disagree silently.
        {"observation line that scans as a station",
         "1 2 2 1\nK1 0 0\nK1\nP\tB C 5\n",
         {"在第 4 行读取数据错误!"},
         kReader},
        {"tab after the target of a distance",
         kHead + "P1\nK1 L 0\nK2\t1 S 707.1068\nK1 S 5\n",
         {"在第 7 行读取数据错误!"},
         kReader},
        {"station line that scans as an observation",
         kHead + "P1\nK1 L 0\nP2\tL\t5\nK1 L 0\n",
         {"在第 7 行读取数据错误!"},
         kReader},
        {"carriage return inside a distance",
         kHead + "P1\nK1 L 0\nK2\rS 100\n",
         {"在第 7 行读取数据错误!"},
         kReader},
        {"not a number as sigma",
         "nan 2 2 1\nK1 0 0\nP1\nK1 L 0\n",
         {"在第 1 行读取数据错误!"},
         kReader},
        // Refused as soon as the reader sees it, even where the words scan.
        {"line longer than a data file's",
         kHead + "P1\nK1 L 0" + std::string(vemo::kMaxDataLineBytes, ' ') + "\n",
         {"在第 6 行读取数据错误!"},
         kReader},
        {"name longer than a data file's line",
         kHead + std::string(100000, 'N') + "\nK1 L 0\n",
         {"在第 5 行读取数据错误!"},
         kReader},
    };
    for (const auto& c : cases) {
        // A fresh platform for each case, so its message list starts empty and can be compared
        // from index 0.
        vemo::FakePlatform fake;
        // Angles in D.MMSS and the root form of the distance sigma; 2 as first argument would mean
        // gon, 0 as second the linear sigma.
        ScopedUnits units(1, 1);
        CRead r;
        EXPECT_EQ(ReadPlaneText(r, c.text), 0) << c.what;
        // ASSERT, because the loop below indexes both lists by the same i; a wrong count ends the
        // whole test, leaving later cases unrun.
        ASSERT_EQ(fake.messages.size(), c.messages.size()) << c.what << "\n" << fake.MessageLog();
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(fake.messages[i].text, c.messages[i]) << c.what;
            EXPECT_EQ(fake.messages[i].caption, c.caption) << c.what;
            EXPECT_EQ(fake.messages[i].icon,
                      c.caption == kApp ? vemo::MsgIcon::Warning : vemo::MsgIcon::Information)
                << c.what;
        }
        // A read that fails must still undo any wait cursor it set.
        EXPECT_EQ(fake.waitCursorDepth, 0) << c.what;
    }
}

TEST(ReadPlaneFailures, MissingFile) {
    vemo::FakePlatform fake;
    CRead r;
    r.m_strPath = "/nonexistent/网/net.IN2";
    // Called directly, since ReadPlaneText needs a text to read and here there is no file to open.
    EXPECT_EQ(r.ReadData(), 0);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "打开文件:/nonexistent/网/net.IN2出错!");
    EXPECT_EQ(fake.messages[0].caption, kReader);
    EXPECT_EQ(fake.messages[0].icon, vemo::MsgIcon::Information);
}

// Whatever the bytes, the read ends with a message and no crash.
TEST(ReadPlaneFailures, MalformedFilesNeverCrash) {
    std::string binary;
    // 131 is odd, so any 256 successive values of i give each byte value once (7, 138, 13, ...);
    // 4096 bytes hold the full set 16 times, NUL and line feed included.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    const char nulText[] = "P1\nK1 L 0\0garbage\nK2\0 S 5\n";
    // The explicit length keeps the text behind the embedded NULs and drops just the terminator;
    // built from the bare pointer, the string would end after "K1 L 0".
    std::string nuls = kHead + std::string(nulText, sizeof nulText - 1);
    std::string enormous = kHead + "P1\nK1 L " + std::string(1 << 20, '1') + "\n";
    // Exactly at the limit, so it must be read and is kept out of the inputs below; the table's
    // overlong line exceeds the limit by the six characters of "K1 L 0".
    std::string longName = kHead + std::string(vemo::kMaxDataLineBytes, 'N') + "\nK1 L 0\n";
    // Some numbers scan but strain later arithmetic: 1e39 fits a double but not a float, and a
    // distance of 1e308 times a factor of 1e38 overflows even a double.
    const std::string inputs[] = {
        binary,
        std::string(100, '\0'),
        "\xEF\xBB\xBF",
        ",,,,\n，，\n",
        "1 2 3\n" + std::string(1 << 20, 'x') + " 1 2\n",
        kHead + "P1\nK1 L 99999999999999999999 99999999999999999999 1e39 1e39\n",
        kHead + "P1\nK1 S 1e308 1 1e38 1e38\n",
        kHead + "P1 -\nK1 L 0\n",
        kHead + "P1\tL 5\n",
        nuls,
        enormous,
    };
    for (const auto& text : inputs) {
        vemo::FakePlatform fake;
        ScopedUnits units(1, 1);
        CRead r;
        int ok = ReadPlaneText(r, text);
        // Either result will do, as some of these texts may be readable; only a silent failure is
        // wrong.
        EXPECT_TRUE(ok == 0 || ok == 1);
        if (ok == 0) {
            EXPECT_FALSE(fake.messages.empty()) << text.substr(0, 60);
        }
    }
    // A name as long as a data file's line is a name like any other.
    vemo::FakePlatform fake;
    CRead r;
    ASSERT_EQ(ReadPlaneText(r, longName), 1) << fake.MessageLog();
    // Index 2, because the known points K1 and K2 of kHead come first in the list of names.
    EXPECT_EQ(r.m_strNames[2].size(), vemo::kMaxDataLineBytes);
}

}  // namespace

// The ordered copy goes beside the observation file under its name without
// extension: a file the ordering wrote there is replaced, a file of the
// user's only when the user says so.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"
#include "vemowin/data/OrderedFileCheck.h"
#include "vemowin/data/ReadLevelOrder.h"
#include "vemowin/data/ReadOrder.h"

namespace {

// Binary mode keeps \r\n and GB18030 bytes as given. The temporary stream closes at the end of the
// statement, so the file is complete before anything reads it.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Orders the observation file text (written into folder as net<extension>);
// OrderFile's result.
template <class Order>
int OrderText(const ScopedFolder& folder, const std::string& extension, const std::string& text) {
    // With the extension taken off, this input name makes the ordered copy land on "net" in the
    // same folder, the path the test prepares and reads back. A second call writes the same input
    // again.
    const std::string input = folder.File("net" + extension);
    Put(input, text);
    Order order;
    // −1 keeps a file that could not be selected apart from OrderFile's own results, of which the
    // test expects 1 for written and 0 for kept.
    if (!order.SelectDataFile(input.c_str())) return -1;
    return order.OrderFile();
}

std::string Example(const std::string& name) {
    return ReadBytes(std::string(VEMO_EXAMPLES) + "/" + name);
}

// A side x side grid of points 250 m apart, set out to a few metres, with
// the known points K1 and K2 at two corners; every point is joined to its
// right and lower neighbours. Large enough that its ordered file is far
// longer than 64 KB.
struct Grid {
    explicit Grid(int side) : side(side) {
        // The fixed seed gives the same grid on each run. Points are stored row by row: point p
        // lies in row p / side and column p % side, which Name and Next rely on.
        std::mt19937 random(20260503);
        std::normal_distribution<double> setOut(0.0, 3.0);  // metres
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                x.push_back(3000.0 + 250.0 * r + setOut(random)),
                    y.push_back(5000.0 + 250.0 * c + setOut(random));
    }
    std::string Name(int p) const {
        if (p == 0) return "K1";
        // Index side − 1 is the end of the first row. With side 36 the known points are 0 and 35,
        // and the others run from P1 to P1295 with P35 left out.
        if (p == side - 1) return "K2";
        return "P" + std::to_string(p);
    }
    // The neighbours p is joined to.
    std::vector<int> Next(int p) const {
        // Looking only right and down lists each line once, from its lower-numbered end. With side
        // 36, point 35 has only 71 below it, and the last point, 1295, has no neighbour to list.
        std::vector<int> next;
        if (p % side + 1 < side) next.push_back(p + 1);
        if (p + side < side * side) next.push_back(p + side);
        return next;
    }
    int side;
    std::vector<double> x, y;  // metres
};

// D.MMSS with tenths of seconds, as a field book writes a direction.
std::string PackedDms(double degrees) {
    // Rounding to whole tenths of a second before splitting lets a carry run through to minutes
    // and degrees, so 60.0 seconds cannot appear: 12.999999° becomes 468000 tenths and prints as
    // 13.00000. 12.5° gives 450000 tenths and prints as 12.30000. The angle must not be negative,
    // or the remainders would carry signs of their own.
    const auto tenths = static_cast<long>(std::lround(degrees * 36000.0));
    return vemo::FormatText("%ld.%02ld%03ld", tenths / 36000, tenths / 600 % 60, tenths % 600);
}

// The grid as a plane observation file: directions to 1.5", distances to
// 3 mm.
std::string PlaneGridText(const Grid& g) {
    std::mt19937 random(7);
    // PackedDms takes degrees, so the 1.5" spread is divided by 3600; the distance spread is in
    // metres.
    std::normal_distribution<double> direction(0.0, 1.5 / 3600.0), distance(0.0, 0.003);
    std::string text = "1.5 3 2\r\n";
    // The same two indices that Name turns into K1 and K2.
    for (int p : {0, g.side - 1})
        text += vemo::FormatText("%s %.3f %.3f\r\n", g.Name(p).c_str(), g.x[p], g.y[p]);
    for (int p = 0; p < g.side * g.side; ++p) {
        const std::vector<int> next = g.Next(p);
        // The last corner has nothing left to observe; without this it would be written as a
        // station with no observations under it.
        if (next.empty()) continue;
        text += g.Name(p) + "\r\n";
        double zero = 0;
        for (size_t k = 0; k < next.size(); ++k) {
            const int q = next[k];
            double azimuth = std::atan2(g.y[q] - g.y[p], g.x[q] - g.x[p]) * 180.0 / M_PI;
            if (k == 0) zero = azimuth;
            // The first target is the zero direction of the station and gets no noise. Adding 720
            // keeps the argument of fmod positive: the right neighbour lies near azimuth 90° and
            // the lower one near 0°, so the second direction is 0 − 90 + 720 = 630, reduced to
            // 270°.
            const double value = k == 0 ? 0.0 : std::fmod(azimuth - zero + 720.0, 360.0);
            text += vemo::FormatText("%s L %s\r\n", g.Name(q).c_str(),
                                     PackedDms(value + (k ? direction(random) : 0.0)).c_str());
        }
        // Distances follow all directions of the station and go to the same targets.
        for (int q : next)
            text +=
                vemo::FormatText("%s S %.4f\r\n", g.Name(q).c_str(),
                                 std::hypot(g.x[q] - g.x[p], g.y[q] - g.y[p]) + distance(random));
    }
    return text;
}

// The grid as a levelling file: heights of a rolling site, differences to
// 1 mm per root kilometre, lengths of 0.4 to 1.6 km.
std::string LevelGridText(const Grid& g) {
    std::mt19937 random(11);
    std::normal_distribution<double> perRootKm(0.0, 0.001);
    std::uniform_real_distribution<double> km(0.4, 1.6);
    // Known heights and height differences come from this one function, so apart from the noise
    // and the rounding every loop closes and the known points agree with the sections.
    auto height = [&](int p) { return 100.0 + 0.004 * g.x[p] + 8.0 * std::sin(g.y[p] / 700.0); };
    std::string text = "1 1 1.0\r\n";
    for (int p : {0, g.side - 1})
        text += vemo::FormatText("%s %.4f\r\n", g.Name(p).c_str(), height(p));
    for (int p = 0; p < g.side * g.side; ++p)
        for (int q : g.Next(p)) {
            // Kept in a variable because the same length scales the noise and is printed: a
            // section of 1.44 km gets a spread of 1 mm · √1.44 = 1.2 mm.
            const double length = km(random);
            text += vemo::FormatText("%s %s %.4f %.1f\r\n", g.Name(p).c_str(), g.Name(q).c_str(),
                                     height(q) - height(p) + perRootKm(random) * std::sqrt(length),
                                     length);
        }
    return text;
}

std::string WithLf(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

// Each case orders the same input twice. The first run, in an empty folder, gives the text an
// ordered file must have; the second finds the case's own file, or none, under that name and must
// replace it silently, ask, or leave it.
TEST(OrderedFileReplace, OnlyAFileTheOrderingWroteIsReplacedWithoutAQuestion) {
    // What stands under the ordered file's name before the ordering, made
    // from the ordered file's text; nullopt: nothing.
    using Before = std::function<std::optional<std::string>(const std::string&)>;
    // An earlier ordering's file: one observation fewer.
    const auto earlier = [](const std::string& ordered) {
        // The search starts before the final line feed, so it finds the end of the last line but
        // one, and everything up to there is kept: "a\r\nb\r\n" becomes "a\r\n".
        return ordered.substr(0, ordered.rfind('\n', ordered.size() - 2) + 1);
    };
    const std::string note = "meeting on site, 3 May\r\nP4 to be measured again\r\n";
    struct Case {
        const char* name;
        Before before;
        std::optional<vemo::MsgAnswer> answer;  // to the question, when asked
        // False goes with the answer No, and every such case puts a file there beforehand; the
        // comparison after the second run depends on that.
        bool written;
    };
    const Case cases[] = {
        {"nothing there", [](const std::string&) { return std::nullopt; }, std::nullopt, true},
        {"an earlier ordering", earlier, std::nullopt, true},
        {"an earlier ordering with LF line ends",
         [&](const std::string& o) { return WithLf(earlier(o)); }, std::nullopt, true},
        {"a note, replaced", [&](const std::string&) { return note; }, vemo::MsgAnswer::Yes, true},
        {"a note, kept", [&](const std::string&) { return note; }, vemo::MsgAnswer::No, false},
        {"point names, one a line", [](const std::string&) { return "K1\r\nP4\r\nP17\r\n"; },
         vemo::MsgAnswer::No, false},
        {"todo", [](const std::string&) { return "todo\r\n"; }, vemo::MsgAnswer::No, false},
        {"an earlier ordering with notes after it",
         [&](const std::string& o) { return earlier(o) + "todo\r\n" + note; }, vemo::MsgAnswer::No,
         false},
    };
    // 36 · 36 = 1296 points and 2 · 36 · 35 = 2520 lines between them, each with a direction and a
    // distance in the plane file.
    const Grid grid(36);
    struct Input {
        const char* name;
        // Wraps the choice of reader class, so that plane and levelling inputs go through the same
        // loop.
        std::function<int(const ScopedFolder&)> order;
    };
    const Input inputs[] = {
        {"plane example",
         [](const ScopedFolder& f) {
             return OrderText<CReadOrder>(f, ".IN2", Example("plane.IN2"));
         }},
        {"levelling example",
         [](const ScopedFolder& f) {
             return OrderText<CReadLevelOrder>(f, ".IN1", Example("level.IN1"));
         }},
        {"plane grid",
         [&](const ScopedFolder& f) {
             return OrderText<CReadOrder>(f, ".IN2", PlaneGridText(grid));
         }},
        {"levelling grid",
         [&](const ScopedFolder& f) {
             return OrderText<CReadLevelOrder>(f, ".IN1", LevelGridText(grid));
         }},
    };
    for (const Input& input : inputs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(input.name) + ": " + c.name);
            // A new folder for each case, so no file of an earlier case can stand under the
            // ordered name.
            ScopedFolder folder;
            const std::string ordered = folder.File("net");
            std::string orderedText;
            {
                // The ordering is not handed a platform; the one alive at the time takes its
                // messages. The inner block ends this one before the next is made, so messages of
                // the first run do not count in the checks below.
                vemo::FakePlatform quiet;
                ASSERT_EQ(input.order(folder), 1) << quiet.MessageLog();
                orderedText = ReadBytes(ordered);
            }
            // The first run's own output has to go, or the case with nothing there would find an
            // ordered file.
            std::remove(ordered.c_str());
            const std::optional<std::string> before = c.before(orderedText);
            if (before) Put(ordered, *before);
            vemo::FakePlatform fake;
            // The answer is queued before the ordering starts because the question comes up inside
            // that call.
            if (c.answer) fake.answers.push_back(*c.answer);
            EXPECT_EQ(input.order(folder), c.written ? 1 : 0);
            // A refused replacement must leave the earlier file byte for byte as it was, and an
            // accepted one must not leave any of it behind.
            EXPECT_EQ(ReadBytes(ordered), c.written ? orderedText : *before);
            // Stops here on a wrong count, so messages[0] below is not read from an empty list. A
            // case without an answer must pass without any message.
            ASSERT_EQ(fake.messages.size(), c.answer ? 1u : 0u) << fake.MessageLog();
            if (c.answer) {
                EXPECT_EQ(fake.messages[0].text, "文件'" + ordered +
                                                     "'已存在，不是观测值文件排序写的文件。"
                                                     "是否用排序后的观测值文件替换它？");
                // With No as the default button, a hasty confirmation keeps the user's file.
                EXPECT_EQ(fake.messages[0].buttons, vemo::MsgButtons::YesNoDefaultNo);
            }
        }
    }
}

// What else may stand under the name: the observation file itself, as the
// user writes one, a list or a note, an ordered file of the other kind, or
// one that breaks the ordering's structure, is the user's.
TEST(OrderedFileReplace, AFileIsTheOrderingsByItsStructure) {
    // The base of the plane cases: two numbered group lines, two known points, then the stations,
    // the known ones first in the order of their coordinates and P5 after them. Most plane cases
    // below change one thing in it.
    const std::string plane =
        "1.000000,2.000000,2.000000, 1\r\n2.000000,3.000000,3.000000, 2\r\n"
        "K1,2000.000000,1000.000000\r\nK2,2000.000000,2500.000000\r\n"
        "K1\r\nP5, L, 0.000000\r\nP5, S, 765.366000, 1, 1.500000\r\n"
        "K2\r\nP4, L, 0.000000\r\n"
        "P5\r\nK1, L, 0.000000, 2\r\nP4, A, 12.300000\r\n";
    // The base of the levelling cases, with the section between the two known points ahead of the
    // others. The name bm2 counts as the known point BM2, and lower-case names are accepted here,
    // while one in the plane text makes it the user's.
    const std::string level =
        "1,1,1\r\n2,2,1.5\r\nBM1,100.000000\r\nBM2,112.345000\r\n"
        "BM1,bm2,12.345000,3.000000\r\nBM1,p1,3.458100,1.200000\r\n"
        "P3,P4,5.667300,0.900000,9.000000\r\nP5,P3,3.777400,1.000000,0,1\r\n";
    // Changes the first occurrence only, and from must occur, since replace throws when find
    // returns npos. In the plane text "P5\r\n" first matches the station line, not the lines where
    // P5 is a target followed by a comma.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
        // The expected result of each check. Both false means the file is the user's; no text here
        // may pass as both kinds.
        bool plane, level;
    };
    // A block is moved by replacing it with nothing and appending it at the end, which keeps every
    // line valid by itself and breaks only the order. Cases that append a note or a blank line
    // show that a good beginning is not enough: the text must keep the structure to its last byte.
    const Case cases[] = {
        {"plane, as ordered", plane, true, false},
        {"levelling, as ordered", level, false, true},
        {"plane, as ordered, LF", WithLf(plane), true, false},
        {"levelling, as ordered, LF", WithLf(level), false, true},
        // Names of characters whose second byte in GB18030 is a lower-case
        // letter's.
        {"plane, as ordered, names in GB18030",
         vemo::EncodeText(replace(plane, "P5\r\n", "玥5\r\n")), true, false},
        {"levelling, as ordered, names in GB18030",
         vemo::EncodeText(replace(replace(level, "BM1,100", "祎1,100"), "BM1,bm2", "祎1,bm2")),
         false, true},
        {"plane, as the user writes it", "1.0 2 2 1\r\nK1 2000.000 1000.000\r\n", false, false},
        {"an observation before its station", "K1,1.000000,2.000000\r\nP5, L, 0.000000\r\n", false,
         false},
        {"empty", "", false, false},
        {"point names, one a line", "K1\r\nP4\r\nP17\r\n", false, false},
        {"todo", "todo\r\n", false, false},
        {"plane, then a note", plane + "todo\r\n", false, false},
        {"levelling, then a note", level + "todo\r\n", false, false},
        {"plane, then a blank line", plane + "\r\n", false, false},
        {"plane, line ends mixed", replace(plane, "K2\r\n", "K2\n"), false, false},
        {"plane, no line end at the end", plane.substr(0, plane.size() - 2), false, false},
        {"plane, groups not numbered in order", replace(plane, "2.000000, 1", "2.000000, 2"), false,
         false},
        {"plane, a station without observations", replace(plane, "P5\r\n", "P9\r\nP5\r\n"), false,
         false},
        {"plane, a station twice", plane + "P5\r\nP6, L, 0.000000\r\n", false, false},
        {"plane, a known station after an unknown one",
         replace(plane, "K2\r\nP4, L, 0.000000\r\n", "") + "K2\r\nP4, L, 0.000000\r\n", false,
         false},
        {"plane, known stations out of their order",
         replace(plane, "K1\r\nP5, L, 0.000000\r\nP5, S, 765.366000, 1, 1.500000\r\nK2\r\n",
                 "K2\r\nP5, L, 0.000000\r\nP5, S, 765.366000, 1, 1.500000\r\nK1\r\n"),
         false, false},
        {"plane, a name in lower case", replace(plane, "P4, A", "p4, A"), false, false},
        {"plane, a type no observation has", replace(plane, "P4, A", "P4, X"), false, false},
        {"plane, azimuths only",
         "1.000000,2.000000,2.000000, 1\r\nK1,2000.000000,1000.000000\r\nP5\r\n"
         "K1, A, 12.300000\r\n",
         false, false},
        {"levelling, a section between known points after another",
         replace(level, "BM1,bm2,12.345000,3.000000\r\n", "") + "bm2,BM1,-12.345000,3.000000\r\n",
         false, false},
        {"levelling, a known height twice", replace(level, "BM2,112", "BM1,112"), false, false},
        {"levelling, sections between known points only",
         "BM1,100.000000\r\nBM2,112.345000\r\nBM1,BM2,12.345000,3.000000\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both checks run on every text, so an ordered file of one kind is also shown to be
        // refused as the other.
        EXPECT_EQ(IsOrderedPlaneText(c.text), c.plane);
        EXPECT_EQ(IsOrderedLevelText(c.text), c.level);
    }
}

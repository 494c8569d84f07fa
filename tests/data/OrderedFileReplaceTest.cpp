// The ordered copy goes beside the observation file under its name without
// extension: a file the ordering wrote there is replaced, a file of the
// user's only when the user says so.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/FakePlatform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"
#include "vemowin/data/OrderedFileCheck.h"
#include "vemowin/data/ReadLevelOrder.h"
#include "vemowin/data/ReadOrder.h"

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Orders the example observation file input (copied into folder as
// net.<extension>); OrderFile's result.
template <class Order>
int OrderExample(const ScopedFolder& folder, const std::string& example) {
    const std::string extension = example.substr(example.rfind('.'));
    const std::string input = folder.File("net" + extension);
    Put(input, ReadBytes(std::string(VEMO_EXAMPLES) + "/" + example));
    Order order;
    if (!order.SelectDataFile(input.c_str())) return -1;
    return order.OrderFile();
}

}  // namespace

TEST(OrderedFileReplace, OnlyAFileTheOrderingWroteIsReplacedWithoutAQuestion) {
    enum class Before { kNothing, kOrdered, kNote };
    struct Case {
        const char* name;
        Before before;
        std::optional<vemo::MsgAnswer> answer;  // to the question, when asked
        bool written;
    };
    const Case cases[] = {
        {"nothing there", Before::kNothing, std::nullopt, true},
        {"the ordering's file", Before::kOrdered, std::nullopt, true},
        {"a note, replaced", Before::kNote, vemo::MsgAnswer::Yes, true},
        {"a note, kept", Before::kNote, vemo::MsgAnswer::No, false},
    };
    const std::pair<const char*, std::function<int(const ScopedFolder&)>> kinds[] = {
        {"plane", [](const ScopedFolder& f) { return OrderExample<CReadOrder>(f, "plane.IN2"); }},
        {"levelling",
         [](const ScopedFolder& f) { return OrderExample<CReadLevelOrder>(f, "level.IN1"); }},
    };
    const std::string note = "meeting on site, 3 May\r\nP4 to be measured again\r\n";
    for (const auto& [kind, order] : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.name);
            ScopedFolder folder;
            const std::string ordered = folder.File("net");
            std::string orderedText;
            {
                vemo::FakePlatform quiet;
                ASSERT_EQ(order(folder), 1) << quiet.MessageLog();
                orderedText = ReadBytes(ordered);
            }
            if (c.before == Before::kNothing) std::remove(ordered.c_str());
            // An earlier ordering's file: one observation fewer.
            if (c.before == Before::kOrdered)
                Put(ordered,
                    orderedText.substr(0, orderedText.rfind('\n', orderedText.size() - 2) + 1));
            if (c.before == Before::kNote) Put(ordered, note);
            vemo::FakePlatform fake;
            if (c.answer) fake.answers.push_back(*c.answer);
            EXPECT_EQ(order(folder), c.written ? 1 : 0);
            EXPECT_EQ(ReadBytes(ordered), c.written ? orderedText : note);
            ASSERT_EQ(fake.messages.size(), c.answer ? 1u : 0u) << fake.MessageLog();
            if (c.answer) {
                EXPECT_EQ(fake.messages[0].text, "文件'" + ordered +
                                                     "'已存在，不是观测值文件排序写的文件。"
                                                     "是否用排序后的观测值文件替换它？");
                EXPECT_EQ(fake.messages[0].buttons, vemo::MsgButtons::YesNoDefaultNo);
            }
        }
    }
}

// What else may stand under the name: the observation file itself, as the
// user writes one, or an ordered file of the other kind is the user's.
TEST(OrderedFileReplace, AFileIsTheOrderingsByItsShape) {
    struct Case {
        const char* name;
        std::string text;
        bool plane, level;
    };
    const Case cases[] = {
        {"plane, as ordered",
         "1.000000,2.000000,2.000000, 1\r\nK1,2000.000000,1000.000000\r\nK1\r\n"
         "P5, L, 0.000000\r\nP5, S, 765.366000, 1, 1.500000\r\n",
         true, false},
        {"levelling, as ordered",
         "1,1,1\r\n2,2,1.5\r\nBM1,100.000000\r\nBM1,P1,3.458100,1.200000\r\n"
         "P3,P4,5.667300,0.900000,9.000000\r\nP5,P3,3.777400,1.000000,0,1\r\n",
         false, true},
        {"plane, as the user writes it", "1.0 2 2 1\r\nK1 2000.000 1000.000\r\n", false, false},
        {"plane, line ends of LF", "1.000000,2.000000,2.000000, 1\nK1,1.000000,2.000000\n", false,
         false},
        {"an observation before its station", "K1,1.000000,2.000000\r\nP5, L, 0.000000\r\n", false,
         false},
        {"empty", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsOrderedPlaneText(c.text), c.plane);
        EXPECT_EQ(IsOrderedLevelText(c.text), c.level);
    }
}

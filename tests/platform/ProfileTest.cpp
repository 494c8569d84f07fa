/*
 * Checks the settings chain from the stored text up: the profile file gives back what was written,
 * the option rows decide which texts a key accepts, and the settings object loads its members
 * through both and saves them in fixed formats. Most settings tests put raw text into a profile,
 * call LoadOptions, and then look at the members and at the messages the fake platform collected.
 * Save tests go the other way and reopen the file with a new profile object, so they judge what is
 * on disk. The tests share one temporary folder, and each uses file names of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/FakePlatform.h"
#include "platform/IniProfile.h"
#include "platform/OptionRules.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {
// A file in the test program's own folder, removed when the program ends.
std::string ProfilePath(const char* name) {
    // Being a function-local static, the folder is made on the first call and lives until the
    // program exits, so a path stays usable after the call that returned it.
    static const ScopedFolder folder;
    std::string path = folder.File(name);
    // Each call starts from no file, even for a name used before: the table test below asks for
    // "d.ini" once per row and must not see the previous row's key. Calling this again for a file
    // still in use would therefore delete it. Removing a file that does not exist is no error.
    fs::remove(path);
    return path;
}

// Goes round CIniProfile, whose own writing would escape control bytes, so a test can put raw NUL
// and escape bytes into a profile.
void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the function returns. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

using namespace std::string_literals;

TEST(IniProfile, KeepsNamesWithBlanksReadable) {
    std::string path = ProfilePath("a.ini");
    {
        // The block ends p before the file is read, so the checks after it rest on the file alone
        // and not on anything p holds.
        CIniProfile p(path);
        // A key that is not there gives the caller's default. The write that follows uses a
        // different text, so the line found in the file can only come from the write.
        EXPECT_EQ(p.GetProfileString("Adjust Option", "Iteration Limit", "10.0"), "10.0");
        EXPECT_TRUE(p.WriteProfileString("Adjust Option", "Iteration Limit", "5.00"));
        EXPECT_TRUE(p.WriteProfileInt("Units Section", "Angle Unit Type", 2));
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines));
    EXPECT_EQ(lines[0], "[Adjust Option]");
    EXPECT_EQ(lines[1], "Iteration Limit=5.00");
    CIniProfile again(path);
    EXPECT_EQ(again.GetProfileInt("Units Section", "Angle Unit Type", 1), 2);
    EXPECT_EQ(again.GetProfileInt("Units Section", "Missing", 7), 7);
    // An integer read takes the whole text or nothing. The default 7 differs from what a partial
    // reading would give (0 or 16 for "0x10", 12 for "12abc", 1 or 1000 for "1e3"), and the last
    // text, too big for a 32-bit int, is not clamped but also gives 7.
    for (const char* notWhole : {"0x10", "12abc", "1e3", "99999999999"}) {
        again.WriteProfileString("Units Section", "Angle Unit Type", notWhole);
        EXPECT_EQ(again.GetProfileInt("Units Section", "Angle Unit Type", 7), 7) << notWhole;
    }
}

// Whatever a value holds, it is written so that it reads back as itself and
// takes one line of its own: a line break in a data folder's name writes no
// second key. Values the programs store in the ordinary way stand in the file
// as they are, so files written before read the same.
TEST(IniProfile, EveryValueReadsBackAsItself) {
    const std::string path = ProfilePath("round.ini");
    // The position in this list is the number in the key, File0 to File15, and the checks on the
    // file's text below name entries by it, so new values belong at the end. The "s" suffix on the
    // NUL entry keeps the bytes after the NUL, which a plain literal would lose on conversion to
    // std::string.
    const std::string values[] = {
        "/data/folder\nInjected=1/",
        "/data/测量\r\n[Units Section]\r\nAngle Unit Type=2",
        "CR\rLF\nTAB\tESC\x1B[31mDEL\x7F\x01",
        "nul\0inside"s,
        "a=b=c",
        "[Adjust Option]",
        ";not a comment",
        "#nor this",
        "  leading and trailing blanks  ",
        " ",
        "",
        "\"quoted\"",
        "\"C:\\x41\\\"",
        "\xFF\xFE not UTF-8",
        "C:\\工程\\x41\\",
        "/home/张三/数据 2024/",
    };
    {
        CIniProfile p(path);
        // Stops at the first refused write, since the reads below expect every key to be there.
        for (size_t i = 0; i < std::size(values); ++i)
            ASSERT_TRUE(
                p.WriteProfileString("Recent File List", "File" + std::to_string(i), values[i]));
    }
    CIniProfile again(path);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.GetProfileString("Recent File List", "File" + std::to_string(i), "<none>"),
                  values[i])
            << i;
    // Written raw, File0 would have added the key Injected to this same section, and File1 would
    // have opened a section of its own holding Angle Unit Type=2. Both lookups must find nothing.
    EXPECT_EQ(again.GetProfileString("Recent File List", "Injected", "<none>"), "<none>");
    EXPECT_EQ(again.GetProfileString("Units Section", "Angle Unit Type", "<none>"), "<none>");

    const std::string file = ReadBytes(path);
    // The line breaks at both ends of the pattern make it match a whole line, so added quotes
    // would fail it. The backslashes stand single in the file: \x41 in an unquoted value is plain
    // text and does not become "A".
    EXPECT_NE(file.find("\nFile14=C:\\工程\\x41\\\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nFile15=/home/张三/数据 2024/\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nFile4=a=b=c\n"), std::string::npos) << file;
    // The one form that differs: a value with a line break is put in quotes and the break is
    // written as \x0A, which keeps it on one line. File11 and File12, whose own text begins and
    // ends with quotes, check that such a value is not mistaken for this form.
    EXPECT_NE(file.find("\nFile0=\"/data/folder\\x0AInjected=1/\"\n"), std::string::npos) << file;
}

// Names come from the programs: one that could not be read back as itself is
// refused, and nothing is written for it.
TEST(IniProfile, RefusesNamesThatWouldNotReadBack) {
    const std::string path = ProfilePath("names.ini");
    CIniProfile p(path);
    // One good key first, so that there is a file whose bytes can be compared after the refusals.
    ASSERT_TRUE(p.WriteProfileString("Adjust Option", "Order File", "1"));
    // Read while p is still open: the test counts on a write having reached the file by the time
    // the call returns.
    const std::string before = ReadBytes(path);
    // Each pair has one flaw that would change how the line reads: a line break, an equals sign
    // that would end the key early, a first character that marks a comment or a section, or a
    // blank at either end. The byte FF, which is not UTF-8, is refused in a key although a value
    // may hold it.
    const std::pair<const char*, std::string> bad[] = {
        {"Adjust\nOption", "Order File"}, {"Adjust Option", "Order\rFile"},
        {"Adjust Option", "a=b"},         {"Adjust Option", ";key"},
        {"Adjust Option", "#key"},        {"Adjust Option", "[key]"},
        {"Adjust Option", " key"},        {"Adjust Option", "key\t"},
        {"Adjust Option", "\xFF"},
    };
    for (const auto& [section, key] : bad) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_FALSE(p.WriteProfileString(section, key, "x"));
        // Reading under a refused name is harmless and gives the default, as for any key that is
        // not there.
        EXPECT_EQ(p.GetProfileString(section, key, "<none>"), "<none>");
    }
    EXPECT_EQ(ReadBytes(path), before);
    // Brackets are allowed inside a section name, and in a key as long as they do not come first:
    // "Key [1]" passes where "[key]" above did not. Here only the equals sign in the key causes
    // the refusal.
    EXPECT_FALSE(p.WriteProfileString("Odd ] section [", "key with = in value", "v"));
    EXPECT_TRUE(p.WriteProfileString("Odd ] section [", "Key [1]", "v"));
    EXPECT_EQ(CIniProfile(path).GetProfileString("Odd ] section [", "Key [1]", ""), "v");
}

// A stored value of a megabyte, or one holding NUL and escape bytes, is
// named in the message by its first few dozen characters, escaped.
TEST(Settings, IgnoredValuesAreQuotedShortAndEscaped) {
    // LoadOptions is not handed this object, yet its messages arrive in it, so it must exist
    // before the load.
    FakePlatform platform;
    const std::string path = ProfilePath("long.ini");
    // 1 << 20 gives 1,048,576 nines. The "s" suffix lets the second value go on past its NUL, so
    // the "x" after it shows whether the whole value was read.
    WriteBytes(path, "[Adjust Option]\nIteration Limit=" + std::string(1 << 20, '9') +
                         "\n[Coordinates System]\nCenter Longitude=1\x1B[2J\0x"s + "\n");
    CVemowinSettings s;
    std::string dataPath;
    s.LoadOptions(CIniProfile(path), "/", dataPath);
    // Both keys are ignored, but they share a single message.
    ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
    const std::string& text = platform.messages[0].text;
    EXPECT_LT(text.size(), 1000u);
    // Exactly 40 nines and then the ellipsis: the cut is marked, and the default that was used
    // instead still follows it.
    EXPECT_NE(text.find("Iteration Limit=" + std::string(40, '9') + "…，改用默认值 10.0"),
              std::string::npos)
        << text;
    // The escaped form is for display: the escape byte appears as \x1B and the NUL as \0, while
    // the printable characters around them stay as they are.
    EXPECT_NE(text.find("Center Longitude=1\\x1B[2J\\0x，改用默认值 111"), std::string::npos)
        << text;
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
    EXPECT_FLOAT_EQ(s.m_fIterationLimit, 10.0f);
}

TEST(Settings, FirstStartDefaultsAndSavedFormats) {
    std::string path = ProfilePath("b.ini");
    CIniProfile p(path);
    CVemowinSettings s;
    std::string dataPath;
    // The profile is empty, so every member takes its default and dataPath takes the folder passed
    // as the second argument.
    s.LoadOptions(p, "/work/here/", dataPath);
    EXPECT_FLOAT_EQ(s.m_fIterationLimit, 10.0f);
    EXPECT_EQ(s.m_nDistanceWeightType, 1);
    EXPECT_EQ(s.m_bUseDistanceIntersect, 1);
    EXPECT_DOUBLE_EQ(s.m_dLongHalfAxis, 6378245.0);
    // The stored scale is the inverse flattening, so the short axis is 6378245 − 6378245 / 298.3,
    // about 6356863.019. Doubles of this size lie about 9.3e-10 apart, so the tolerance of 1e-9
    // allows a difference of one step.
    EXPECT_NEAR(s.m_dShortHalfAxis, (1 - 1 / 298.3) * 6378245.0, 1e-9);
    EXPECT_EQ(dataPath, "/work/here/");
    // Saving writes the defaults out with a fixed number of decimals for each key: the limit 10.0
    // becomes "10.00" and the longitude 111 becomes "111.000000". The empty default in the reads
    // below makes a key that was not saved fail.
    s.SaveOptions(p, dataPath);
    CIniProfile saved(path);
    EXPECT_EQ(saved.GetProfileString("Adjust Option", "Iteration Limit", ""), "10.00");
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Short Half-Axie Scale", ""),
              "298.30000000");
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Long Half-Axie", ""), "6378245.000");
    EXPECT_EQ(saved.GetProfileString("Coordinates System", "Center Longitude", ""), "111.000000");
    EXPECT_EQ(saved.GetProfileString("Variance And Blunder Option", "Blunder Scale", ""), "4.00");
}

TEST(Settings, WgsFlatteningIsRewrittenWithEightDecimals) {
    std::string path = ProfilePath("c.ini");
    CIniProfile p(path);
    p.WriteProfileString("Coordinates System", "Long Half-Axie", "6378137.0");
    p.WriteProfileString("Coordinates System", "Short Half-Axie Scale", "298.2572235630");
    CVemowinSettings s;
    std::string dataPath;
    s.LoadOptions(p, "/", dataPath);
    // The text is written from the loaded number and not copied, so the digits after the eighth
    // decimal are gone from the file after one load and save.
    s.SaveOptions(p, dataPath);
    EXPECT_EQ(CIniProfile(path).GetProfileString("Coordinates System", "Short Half-Axie Scale", ""),
              "298.25722356");
}

// A stored value its quantity cannot have (no number, not finite, out of its
// range, no valid choice) is read as the key's default, never as atof's 0 or
// inf: the ellipsoid stays computable and every engine gets a usable value.
TEST(Settings, UnusableStoredValuesReadAsTheirDefaults) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. Each returns double, so one table can check int, float and double members
        // alike.
        double (*member)(const CVemowinSettings&);
        double expected;
    };
    auto limit = [](const CVemowinSettings& s) { return double(s.m_fIterationLimit); };
    auto decimalsXY = [](const CVemowinSettings& s) { return double(s.m_nDecimalXY); };
    auto order = [](const CVemowinSettings& s) { return double(s.m_bOrderFile); };
    auto xConstant = [](const CVemowinSettings& s) { return s.m_dXConstant; };
    auto ruler = [](const CVemowinSettings& s) { return s.m_dLevelRulerCorrect; };
    auto system = [](const CVemowinSettings& s) { return double(s.m_nCoordSystemType); };
    auto axis = [](const CVemowinSettings& s) { return s.m_dLongHalfAxis; };
    auto flattening = [](const CVemowinSettings& s) { return s.m_dHalfAxisScale; };
    auto height = [](const CVemowinSettings& s) { return s.m_dProjectHeight; };
    auto meridian = [](const CVemowinSettings& s) { return s.m_dCenterLongitude; };
    auto angles = [](const CVemowinSettings& s) { return double(s.m_nAngleUnitType); };
    auto variance = [](const CVemowinSettings& s) { return s.m_dVarianceScale; };
    auto blunder = [](const CVemowinSettings& s) { return s.m_dBlunderScale; };
    auto residual = [](const CVemowinSettings& s) { return s.m_dVScale; };
    // Neighbouring rows mark the borders of a rule. "0" is a valid limit, but "1e-400", which
    // underflows to 0, and the subnormal "4.9e-324" are refused. "05" is the integer 5, while
    // "3.0" and "0x3" are no integers. "1e300" is finite but out of range for the axis, "3e500" is
    // not finite at all. The blanks of " +2.5 " survive the profile and are accepted by the rule.
    const Case cases[] = {
        {"Adjust Option", "Iteration Limit", "abc", limit, 10.0},
        {"Adjust Option", "Iteration Limit", "-5", limit, 10.0},
        {"Adjust Option", "Iteration Limit", "2.5", limit, 2.5},
        {"Adjust Option", "Iteration Limit", " +2.5 ", limit, 2.5},
        {"Adjust Option", "Iteration Limit", "0", limit, 0},
        {"Adjust Option", "Iteration Limit", "0x10", limit, 10.0},
        {"Adjust Option", "Iteration Limit", "1e-400", limit, 10.0},
        {"Adjust Option", "Iteration Limit", "4.9e-324", limit, 10.0},
        {"Adjust Option", "Iteration Limit", "infinity", limit, 10.0},
        {"Adjust Option", "The number of decimal for XY", "7", decimalsXY, 4},
        {"Adjust Option", "The number of decimal for XY", "4abc", decimalsXY, 4},
        {"Adjust Option", "The number of decimal for XY", "0", decimalsXY, 0},
        {"Adjust Option", "The number of decimal for XY", "05", decimalsXY, 5},
        {"Adjust Option", "The number of decimal for XY", "0x3", decimalsXY, 4},
        {"Adjust Option", "The number of decimal for XY", "3.0", decimalsXY, 4},
        {"Adjust Option", "Order File", "2", order, 0},
        {"Constent And Correct Value", "X Constent", "nan", xConstant, 0},
        {"Constent And Correct Value", "X Constent", "38500.5", xConstant, 38500.5},
        {"Constent And Correct Value", "Level Ruler Correct", "inf", ruler, 0},
        {"Coordinates System", "Coordinates System Type", "4", system, 0},
        {"Coordinates System", "Long Half-Axie", "1e300", axis, 6378245.0},
        {"Coordinates System", "Long Half-Axie", "0", axis, 6378245.0},
        {"Coordinates System", "Short Half-Axie Scale", "x", flattening, 298.3},
        {"Coordinates System", "Short Half-Axie Scale", "0", flattening, 298.3},
        {"Coordinates System", "Short Half-Axie Scale", "3e500", flattening, 298.3},
        {"Coordinates System", "Project Height", "-99999999", height, 0},
        {"Coordinates System", "Project Height", "-1000", height, -1000},
        {"Coordinates System", "Center Longitude", "999", meridian, 111},
        {"Coordinates System", "Center Longitude", "-180", meridian, -180},
        {"Coordinates System", "Center Longitude", "1e-400", meridian, 111},
        {"Coordinates System", "Center Longitude", "111.7", meridian, 111},  // seventy minutes
        {"Coordinates System", "Center Longitude", "111.3", meridian, 111.3},
        {"Units Section", "Angle Unit Type", "3", angles, 1},
        {"Units Section", "Angle Unit Type", "2", angles, 2},
        {"Variance And Blunder Option", "Variance Scale", "", variance, 1.2},
        {"Variance And Blunder Option", "Blunder Scale", "abc", blunder, 4.0},
        {"Variance And Blunder Option", "Blunder Scale", "5,5", blunder, 4.0},
        {"Variance And Blunder Option", "V Scale", "-3", residual, 2.0},
        {"Variance And Blunder Option", "V Scale", "1.5", residual, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // A fresh platform for each row takes the message that an ignored value brings.
        FakePlatform platform;
        CIniProfile p(ProfilePath("d.ini"));
        p.WriteProfileString(c.section, c.key, c.stored);
        CVemowinSettings s;
        std::string dataPath;
        s.LoadOptions(p, "/", dataPath);
        EXPECT_DOUBLE_EQ(c.member(s), c.expected);
        // Checked for every row, whichever key it stores: the short axis is derived from the long
        // axis and the scale, and a scale of 0 let through would mean a division by zero. With
        // both at their defaults it is about 6356863, well above the bound.
        EXPECT_TRUE(std::isfinite(s.m_dShortHalfAxis));
        EXPECT_GT(s.m_dShortHalfAxis, 6.0e6);
    }
}

// The user hears once which keys were ignored: one message naming the file,
// each key and what it held; loading the same profile again in the run (the
// options sheet does so for each page) tells nothing new, a newly stored bad
// value is told.
TEST(Settings, IgnoredKeysAreToldOnceInOneMessage) {
    FakePlatform platform;
    const std::string path = ProfilePath("e.ini");
    CIniProfile p(path);
    p.WriteProfileString("Coordinates System", "Short Half-Axie Scale", "x");
    p.WriteProfileString("Variance And Blunder Option", "V Scale", "-3");
    // A good value between the bad ones: it must not be named in the message, which is checked
    // below.
    p.WriteProfileString("Coordinates System", "Long Half-Axie", "6378137.0");
    CVemowinSettings s;
    std::string dataPath;
    s.LoadOptions(p, "/", dataPath);
    ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
    const std::string& text = platform.messages[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("[Coordinates System] Short Half-Axie Scale=x，改用默认值 298.3"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Variance And Blunder Option] V Scale=-3，改用默认值 2.0"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Long Half-Axie"), std::string::npos) << text;
    EXPECT_EQ(platform.messages[0].caption, kAppTitle);

    // A new profile object on the same file still brings no second message, so what has been told
    // is remembered outside the profile object.
    s.LoadOptions(CIniProfile(path), "/", dataPath);
    EXPECT_EQ(platform.messages.size(), 1u) << platform.MessageLog();

    // The key was already reported with -3. The new text "abc" is told again, so the value counts
    // and not the key alone. The scale "x" is still stored and still ignored, but it is not
    // repeated.
    p.WriteProfileString("Variance And Blunder Option", "V Scale", "abc");
    s.LoadOptions(p, "/", dataPath);
    ASSERT_EQ(platform.messages.size(), 2u) << platform.MessageLog();
    EXPECT_NE(platform.messages[1].text.find("V Scale=abc"), std::string::npos);
    EXPECT_EQ(platform.messages[1].text.find("Short Half-Axie Scale"), std::string::npos);
}

// The sheet's words for a typed value, from the same rows the profile is
// read by.
TEST(OptionRules, RefusalsNameWhatTheFieldTakes) {
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        const char* refusal;  // nullptr: accepted
    };
    // The refusal depends on how far the text gets. What is no number of the right kind is told
    // so: "x" and "2.5" for a count of decimals, "1e999" because it overflows. What is a number
    // but not allowed gets the range or the list of choices: "1e300" for the axis, 9601 for the
    // baud rate. 111.7 lies between -180 and 180 but has seventy minutes, so it gets the same text
    // as 999.
    const Case cases[] = {
        {"Adjust Option", "The number of decimal for H", "6", nullptr},
        {"Adjust Option", "The number of decimal for H", "7", "请输入一个介于 0 和 6 之间的整数。"},
        {"Adjust Option", "The number of decimal for H", "x", "请输入一个整数。"},
        {"Adjust Option", "The number of decimal for H", "2.5", "请输入一个整数。"},
        {"Adjust Option", "Iteration Limit", "abc", "请输入一个数字。"},
        {"Adjust Option", "Iteration Limit", " 0.5 ", nullptr},
        {"Adjust Option", "Iteration Limit", "0x10", "请输入一个数字。"},
        {"Adjust Option", "Iteration Limit", "1e-400", "请输入一个数字。"},
        {"Coordinates System", "Long Half-Axie", "1e300",
         "请输入一个介于 6000000 和 7000000 之间的数字。"},
        {"Coordinates System", "Long Half-Axie", "1e999", "请输入一个数字。"},
        {"Coordinates System", "Center Longitude", "999",
         "请输入一个介于 -180 和 180 之间的度分秒值 (度.分分秒秒)，分和秒都须小于 60。"},
        {"Coordinates System", "Center Longitude", "111.7",
         "请输入一个介于 -180 和 180 之间的度分秒值 (度.分分秒秒)，分和秒都须小于 60。"},
        {"Variance And Blunder Option", "Blunder Scale", "", "请输入一个数字。"},
        {"Variance And Blunder Option", "Blunder Scale", "0.5",
         "请输入一个介于 1 和 20 之间的数字。"},
        {"Serial Port", "Baud Rate", "19200", nullptr},
        {"Serial Port", "Baud Rate", "9601",
         "请输入以下数值之一: 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        const auto refusal = OptionRefusal(OptionRuleOf(c.section, c.key), c.text);
        // A text accepted by mistake shows up as "<accepted>" in the failure, instead of an empty
        // optional being read. In the other branch the refusal is only read when the check has
        // failed, and then there is one.
        if (c.refusal)
            EXPECT_EQ(refusal.value_or("<accepted>"), c.refusal);
        else
            EXPECT_FALSE(refusal) << *refusal;
    }
}

// Every default of the table passes its own row, or a refused value would be
// replaced by another refused one.
TEST(OptionRules, EveryNumericKeyHasARowWhoseDefaultItAccepts) {
    // Kept by hand: a new numeric key is checked here only once it is added to this list.
    const char* keys[][2] = {{"Adjust Option", "Order File"},
                             {"Adjust Option", "Correct Observation"},
                             {"Adjust Option", "Unit Weight Type"},
                             {"Adjust Option", "Iteration Limit"},
                             {"Adjust Option", "Distance Weight Type"},
                             {"Adjust Option", "Use Distance Intersect"},
                             {"Adjust Option", "The number of decimal for XY"},
                             {"Adjust Option", "The number of decimal for H"},
                             {"Constent And Correct Value", "X Constent"},
                             {"Constent And Correct Value", "Y Constent"},
                             {"Constent And Correct Value", "Level Ruler Correct"},
                             {"Coordinates System", "Coordinates System Type"},
                             {"Coordinates System", "Long Half-Axie"},
                             {"Coordinates System", "Short Half-Axie Scale"},
                             {"Coordinates System", "Project Height"},
                             {"Coordinates System", "Center Longitude"},
                             {"Units Section", "Angle Unit Type"},
                             {"Units Section", "Distance Unit Type"},
                             {"Variance And Blunder Option", "Variance Scale"},
                             {"Variance And Blunder Option", "Blunder Scale"},
                             {"Variance And Blunder Option", "V Scale"},
                             {"Serial Port", "Baud Rate"}};
    for (const auto& k : keys) {
        const OptionRule* rule = FindOptionRule(k[0], k[1]);
        // Must stop the test, because the next line dereferences the pointer.
        ASSERT_NE(rule, nullptr) << k[1];
        // The default is kept as text and goes through the same check as a stored or typed value.
        EXPECT_TRUE(AcceptOptionText(*rule, rule->defaultText)) << k[1];
    }
    // A key that holds free text has no row, and looking it up gives a null pointer, which callers
    // must expect.
    EXPECT_EQ(FindOptionRule("Adjust Option", "Recent Data Path"), nullptr);
}

// Field books whose observations fix every point are placed, in any order
// of their stations; a point two placements fit alike is named, and only
// such a point. The books are generated ones as a field book prints them
// (1″ directions, 2 mm + 2 ppm distances), each with the coordinates it was
// made from (<name>.truth).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ExactNetwork.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VEMO_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The book with its station blocks in another order (the same for a seed):
// a station line is a name alone, or a name and a precision group.
std::string Shuffled(const std::string& book, unsigned seed) {
    std::istringstream in(book);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto words = [](const std::string& line) {
        std::istringstream w(line);
        std::vector<std::string> all;
        for (std::string word; w >> word;) all.push_back(word);
        return all;
    };
    auto isStation = [&](const std::string& line) {
        const std::vector<std::string> w = words(line);
        return w.size() == 1 || (w.size() == 2 && w[1].size() == 1 && std::isdigit(w[1][0]));
    };
    size_t first = 1;  // the first line is a precision group's
    while (first < lines.size() && !isStation(lines[first])) ++first;
    std::vector<std::vector<std::string>> blocks;
    for (size_t i = first; i < lines.size(); ++i) {
        if (isStation(lines[i])) blocks.emplace_back();
        blocks.back().push_back(lines[i]);
    }
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(seed));
    std::string out;
    for (size_t i = 0; i < first; ++i) out += lines[i] + "\n";
    for (const auto& block : blocks)
        for (const std::string& line : block) out += line + "\n";
    return out;
}

// What a run gives: its result, what it told, and every point's place.
struct Outcome {
    int result = 0;
    std::string told;
    std::map<std::string, std::pair<double, double>> at;  // metres, by name
};

Outcome Approximate(const std::string& name, const std::string& book) {
    vemo::FakePlatform platform;
    ScopedDataFolder folder(name);
    const fs::path in2 = folder.Dir() / (name + ".IN2");
    std::ofstream(in2, std::ios::binary) << book;
    CRead record;
    EXPECT_TRUE(record.SelectDataFile(in2.c_str()));
    EXPECT_TRUE(record.ReadData()) << platform.MessageLog();
    SetPathAndReaddataObject(folder.Dir().string() + "/", name, &record);
    Outcome o;
    o.result = CalculateApproximateXY(true);
    for (const vemo::RecordedMessage& m : platform.messages) o.told += m.text + "\n";
    for (const vemo::RecordedMessage& d : platform.listDialogs) o.told += d.text + "\n";
    if (o.result != 0)
        for (int i = 0; i < record.m_nPoint; ++i)
            o.at[record.m_strNames[i]] = {record.m_dX[i], record.m_dY[i]};
    return o;
}

struct DeterminedCase {
    const char* file;  // in the fixtures, with <file>.truth beside it
    int result;        // in every order
    const char* told;  // what is said, if anything
    double within;     // metres: how close every placed point is to the truth
};
void PrintTo(const DeterminedCase& c, std::ostream* out) {
    *out << c.file;
}

class DeterminedBook : public testing::TestWithParam<DeterminedCase> {};

TEST_P(DeterminedBook, IsPlacedOrItsUndecidedPointNamedInEveryStationOrder) {
    const DeterminedCase& c = GetParam();
    const std::string book = Fixture(std::string(c.file) + ".IN2");
    const Outcome first = Approximate(c.file, book);
    EXPECT_EQ(first.result, c.result);
    EXPECT_EQ(first.told, c.told);
    std::istringstream truth(Fixture(std::string(c.file) + ".truth"));
    std::string name;
    double x, y;
    while (first.result != 0 && truth >> name >> x >> y) {
        ASSERT_TRUE(first.at.count(name)) << name;
        EXPECT_NEAR(first.at.at(name).first, x, c.within) << name;
        EXPECT_NEAR(first.at.at(name).second, y, c.within) << name;
    }
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("order " + std::to_string(seed));
        const Outcome o = Approximate(c.file, Shuffled(book, seed));
        EXPECT_EQ(o.result, first.result);
        EXPECT_EQ(o.told, first.told);
        EXPECT_EQ(o.at, first.at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, DeterminedBook,
    testing::Values(
        // Distances only, three known points; new points tied to their
        // nearest neighbours, which decide between two places only once
        // points placed later are in.
        DeterminedCase{"distances-14", -1, "", 0.05}, DeterminedCase{"distances-17", -1, "", 0.05},
        // The known points are seen from groups of new stations, which are
        // placed in a frame of their own and carried onto them.
        DeterminedCase{"known-as-targets", -1, "", 0.05},
        // R1's three distances decide it; R3 has two only, and its mirror
        // image about C2–C3 fits them as well: R3 is the one named.
        DeterminedCase{
            "three-distances", 0,
            "点R3的近似坐标可能有镜像解,\n请在文件three-distances.XY0中给出它的近似坐标!\n", 0.0},
        // The same with a third distance to R3, and C3's direction to C4 30′
        // off: every point placed, C3 and C4 within what the blunder moves
        // them by.
        DeterminedCase{"three-distances-blunder", -1, "", 0.5}),
    [](const testing::TestParamInfo<DeterminedCase>& info) {
        std::string name = info.param.file;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

using vemo::test::ExactNetwork;

// Distances only: K1, K2 and K3 known; P1, P2 and P3 braced by all their
// distances to each other and to K1 and K2, which a mirror about the line
// K1–K2 fits alike, unless a distance from K3 decides it.
ExactNetwork BracedOnTwoKnownPoints(bool fromK3) {
    ExactNetwork net;
    const int k1 = net.Add("K1", 1000, 1000, true);
    const int k2 = net.Add("K2", 1000, 1800, true);
    const int k3 = net.Add("K3", 1600, 2300, true);
    const int p1 = net.Add("P1", 1500, 1100), p2 = net.Add("P2", 1450, 1700);
    const int p3 = net.Add("P3", 1900, 1400);
    net.Station(p1, {{k1, 'S'}, {k2, 'S'}, {p2, 'S'}, {p3, 'S'}}, true);
    net.Station(p2, {{k1, 'S'}, {k2, 'S'}, {p3, 'S'}}, true);
    std::vector<ExactNetwork::Observation> p3obs = {{k1, 'S'}};
    if (fromK3) p3obs.push_back({k3, 'S'});
    net.Station(p3, p3obs, true);
    return net;
}

TEST(DistanceOnlyNetwork, IsPlacedWhereOneDistanceDecidesAndNamedWhereNoneDoes) {
    for (const bool fromK3 : {true, false}) {
        SCOPED_TRACE(fromK3 ? "with K3's distance" : "without");
        vemo::FakePlatform platform;
        ScopedDataFolder folder("net");
        const ExactNetwork net = BracedOnTwoKnownPoints(fromK3);
        CPlaneRecord record;
        net.Fill(record);
        SetPathAndReaddataObject(strDataPath, "net", &record);
        const int result = CalculateApproximateXY(true);
        if (fromK3) {
            EXPECT_EQ(result, -1) << platform.MessageLog();
            for (int i = 0; i < net.PointCount(); ++i) {
                EXPECT_NEAR(record.m_dX[i], net.X(i), 1e-3) << net.Name(i);
                EXPECT_NEAR(record.m_dY[i], net.Y(i), 1e-3) << net.Name(i);
            }
            continue;
        }
        EXPECT_EQ(result, 0);
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        const std::string& text = platform.messages[0].text;
        EXPECT_EQ(text.rfind("点P", 0), 0u) << text;
        EXPECT_NE(text.find("的近似坐标可能有镜像解"), std::string::npos) << text;
    }
}

}  // namespace

/*
 * Checks plane field book code from single record lines up to whole files on disk. The lower tests
 * parse records by hand, group them with MakeSet and compare the reductions with formulas or
 * numbers worked out here. The upper ones write record files into a folder, read them back and
 * look at the stations, results and messages. Messages land in a FakePlatform that is not passed
 * in, so a test that looks at them creates one before the call. The packed number in a set header
 * sets the layout: 10104 is kind 1 (directions), one round, four targets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "FieldBookTestSupport.h"
#include "platform/FakePlatform.h"
#include "vemowin/fieldbook/PlaneFieldBook.h"
#include "vemowin/fieldbook/PlaneReduction.h"

using namespace vemo;
using namespace vemo::test;

namespace {

const FieldBookMessages kMessages{"VEMO-PLORIN"};

// A set built from record lines (header, data record, observations).
PlaneSet MakeSet(const std::vector<std::string>& lines) {
    // Needs at least two lines, since the header and the data record are taken without a size
    // check; a set with no observations is allowed.
    PlaneSet set;
    set.header = ParsePlaneRecord(lines[0], 1);
    set.data = ParsePlaneRecord(lines[1], 2);
    for (size_t i = 2; i < lines.size(); ++i)
        set.observations.push_back(ParsePlaneRecord(lines[i], int(i) + 1));
    return set;
}

// Textbook reduction of one pointing: 2C = L - (R ± 180°), mean = (L + R ± 180°) / 2.
double TextbookTwoC(double left, double right) {
    // The loops below bring the difference into (-180, 180], which matters when the two faces lie
    // on either side of zero. Left 359.9990 and right 180.0010 give 359.9990 - 0.0010 = 359.9980,
    // and one turn less is the true -0.0020.
    double c = left - std::fmod(right + 180.0, 360.0);
    while (c > 180.0) c -= 360.0;
    while (c <= -180.0) c += 360.0;
    return c;
}
// Takes half of 2C off the left reading instead of averaging L and R, so the choice between +180
// and -180 is made in one place only. Left 359.9990 with 2C = -0.0020 gives 360.0, which folds to
// 0.
double TextbookMean(double left, double right) {
    double m = left - TextbookTwoC(left, right) / 2;
    // fmod keeps the sign of its argument, so a full turn is added first; a mean just below zero
    // then comes out just below 360.
    return std::fmod(m + 360.0, 360.0);
}

}  // namespace

TEST(PlaneFieldBook, RecordLineSplitsIntoCodeNameAndThreeValues) {
    // The third value ends in a blank and a stray x, so the line also covers text left over behind
    // the last number.
    PlaneRecord r = ParsePlaneRecord("!,      K1,     1.40000, 10204.00000,     0.00000 x", 7);
    EXPECT_EQ(r.code, "!");
    EXPECT_EQ(r.Name(), "      K1");  // blanks kept as read
    EXPECT_DOUBLE_EQ(r.Value(1), 1.4);
    EXPECT_EQ(r.WholeValue(2), 10204);
    EXPECT_EQ(r.fields[3], "0.00000");  // up to the next blank
    EXPECT_TRUE(r.IsSetHeader());
    EXPECT_EQ(r.line, 7);
    // A line that stops after the name is still a usable record: the absent fields are empty
    // strings and read as 0, so callers need no check of the field count.
    PlaneRecord shortLine = ParsePlaneRecord("@,P1", 1);
    EXPECT_TRUE(shortLine.IsResultHeader());
    EXPECT_EQ(shortLine.Name(), "P1");
    EXPECT_EQ(shortLine.fields[2], "");
    EXPECT_EQ(shortLine.Value(3), 0.0);
    EXPECT_EQ(ParsePlaneRecord("", 1).code, "");
}

// A value whose numeral is not finite holds no reading, like any other field
// that begins with no number: it reads as 0 and never reaches a book as inf.
TEST(PlaneFieldBook, NonFiniteNumeralsReadAsNoReading) {
    // The field with "infinit 0.00000" shows that the search does not go on to a later number, and
    // 1e999 covers a well-formed numeral too large for a double. " 88.2 rest" keeps its value
    // because the text only follows the number.
    const struct {
        const char* field;
        double value;
    } cases[] = {
        {"    1.65000", 1.65}, {"    infinit 0.00000", 0}, {" inf", 0}, {" -inf", 0}, {" nan", 0},
        {" 1e999", 0},         {" 88.2 rest", 88.2},       {" abc", 0}};
    for (const auto& c : cases) {
        const PlaneRecord r = ParsePlaneRecord(std::string("-,      P2,") + c.field + ", 1, 2", 7);
        // Exact comparison is meant here: a correctly read decimal is the same double as the
        // literal in the table.
        EXPECT_EQ(r.Value(1), c.value) << c.field;
    }
}

TEST(PlaneFieldBook, DataRecordDecodesWeatherPeopleTimesAndDate) {
    PlaneCover cover;
    // The people number packs two places in these lists, observer * 100 + recorder, counted from
    // 1. 402 picks the fourth observer and the second recorder; a place of 0 or 5 lies outside the
    // four names and gives a single blank, as 205 does for the recorder.
    cover.observers = {"张三", "王五", "赵六", "钱七"};
    cover.recorders = {"李四", "孙八", " ", " "};
    struct Case {
        const char* weather;
        double date, times, people;
        const char *sky, *image, *observer, *recorder;
        int year, month, day, h1, m1, h2, m2;
    };
    // The tens digit of the weather code gives the sky (1, 2, 3) and the units digit the image,
    // where 2 is 一般 and both 1 and 3 are 清晰.
    for (const Case& c : {
             // Dates are packed as year.MMDD and times as HHMM.HHMM, so 98.0715 is 15 July 1998
             // and 830.1045 runs from 8:30 to 10:45. Of the short years, 5 and 19 fall in the
             // 2000s and 20, 98 and 99 in the 1900s; 101 is left as it stands.
             Case{"13", 98.0715, 830.1045, 101, "晴", "清晰", "张三", "李四", 1998, 7, 15, 8, 30,
                  10, 45},
             Case{"12", 5.1231, 1405.1620, 205, "晴", "一般", "王五", " ", 2005, 12, 31, 14, 5, 16,
                  20},
             Case{"21", 99.0101, 700.0759, 402, "多云", "清晰", "钱七", "孙八", 1999, 1, 1, 7, 0, 7,
                  59},
             Case{"22", 101.0630, 900.1000, 0, "多云", "一般", " ", " ", 101, 6, 30, 9, 0, 10, 0},
             Case{"31", 19.1001, 1200.1300, 501, "阴", "清晰", " ", "李四", 2019, 10, 1, 12, 0, 13,
                  0},
             Case{"32", 20.0202, 1200.1300, 101, "阴", "一般", "张三", "李四", 1920, 2, 2, 12, 0,
                  13, 0},
         }) {
        PlaneSet set;
        set.header = ParsePlaneRecord("!,      K1,     1.41300, 10201.00000,     0.00000", 1);
        char data[120];
        // The numbers go through text with five decimals, as in a record, so the decoder has to
        // split parsed doubles such as 5.1231, which have no exact binary form, without losing a
        // day or a minute.
        std::snprintf(data, sizeof data, "#,%8s, %11.5f,%12.5f,%12.5f", c.weather, c.date, c.times,
                      c.people);
        set.data = ParsePlaneRecord(data, 2);
        PlaneSetData d = DecodeSetData(set, cover);
        EXPECT_EQ(d.weather, c.sky) << c.weather;
        EXPECT_EQ(d.imaging, c.image) << c.weather;
        EXPECT_EQ(d.observer, c.observer) << c.people;
        EXPECT_EQ(d.recorder, c.recorder) << c.people;
        EXPECT_EQ(d.year, c.year) << c.date;
        EXPECT_EQ(d.month, c.month) << c.date;
        EXPECT_EQ(d.day, c.day) << c.date;
        EXPECT_EQ(d.times.startHour, c.h1) << c.times;
        EXPECT_EQ(d.times.startMinute, c.m1) << c.times;
        EXPECT_EQ(d.times.endHour, c.h2) << c.times;
        EXPECT_EQ(d.times.endMinute, c.m2) << c.times;
        // The height comes from the first value of the set header, not from the data record.
        EXPECT_DOUBLE_EQ(d.instrumentHeight, 1.413);
    }
}

TEST(PlaneFieldBook, AnglesSplitIntoDegreesMinutesSecondsWithTheTablesCarry) {
    double v = 10 + 20 / 60.0 + 59.97 / 3600;  // 10°20'59.97"
    Dms plain = SplitDms(v, false);
    EXPECT_EQ(plain.degrees, 10);
    EXPECT_EQ(plain.minutes, 20);
    EXPECT_NEAR(plain.seconds, 59.97, 1e-6);
    // With the carry on, 59.97" counts as a full minute and the seconds restart at 0, so a table
    // does not show 60.0 seconds. Without it the seconds stay as computed.
    Dms carried = SplitDms(v, true);
    EXPECT_EQ(carried.minutes, 21);
    EXPECT_NEAR(carried.seconds, 0.0, 1e-12);
    Dms degree = SplitDms(10 + 59 / 60.0 + 59.98 / 3600, true);  // the minute reaches 60
    EXPECT_EQ(degree.degrees, 11);
    EXPECT_EQ(degree.minutes, 0);
    Dms negative = SplitDms(-0.0020, false);  // toward zero: -7.2"
    EXPECT_EQ(negative.degrees, 0);
    EXPECT_EQ(negative.minutes, 0);
    EXPECT_NEAR(negative.seconds, -7.2, 1e-9);
    EXPECT_EQ(SplitDms(1e300, false).degrees, 2147483647);  // garbled, never undefined
}

TEST(PlaneFieldBook, DirectionRoundsAgreeWithTheTextbookReduction) {
    // Four targets and the closing pointing; readings in decimal degrees.
    const double left[5] = {0.00250, 45.50667, 120.17056, 250.76639, 0.00270};
    const double right[5] = {180.00350, 225.50767, 300.17156, 70.76739, 180.00330};
    const char* names[5] = {"K2", "P1", "P2", "P3", "K2"};
    // Four targets are announced but five pointings per face follow, because the round closes on
    // the first target again.
    std::vector<std::string> lines = {Rec('!', "K1", 1.4, 10104, 0),
                                      Rec('#', "21", 98.0715, 830.1045, 101)};
    // Both faces list the targets in the same order, so pointing t of the left face pairs with
    // pointing t of the right face, five records further on.
    for (int face = 0; face < 2; ++face)
        for (int t = 0; t < 5; ++t) {
            double r = face == 0 ? left[t] : right[t];
            // The two readings differ by 0.00002, so their mean is the table value plus 0.00001; a
            // reduction that used only one reading would miss the 1e-9 tolerance.
            lines.push_back(Rec('-', names[t], 0, r, r + 0.00002));
        }
    std::vector<PlaneDirectionRound> rounds = ReduceDirections(MakeSet(lines));
    ASSERT_EQ(rounds.size(), 1u);
    const PlaneDirectionRound& round = rounds[0];
    ASSERT_EQ(round.targets.size(), 5u);
    EXPECT_TRUE(round.closing);
    // The zero direction is the mean of the first pointing alone, without the closing one. It is
    // (0.00251 + 0.00351) / 2 = 0.00301, so P1 with mean 45.50718 reduces to 45.50417.
    double first = TextbookMean(left[0] + 0.00001, right[0] + 0.00001);
    for (int t = 0; t < 5; ++t) {
        const PlaneAngleTarget& p = round.targets[t];
        double l = left[t] + 0.00001, r = right[t] + 0.00001;  // means of the two readings
        EXPECT_NEAR(p.leftMean, l, 1e-9);
        EXPECT_NEAR(p.derived1, TextbookTwoC(l, r), 1e-9) << names[t];
        EXPECT_NEAR(p.derived2, TextbookMean(l, r), 1e-9) << names[t];
        double reduced = std::fmod(TextbookMean(l, r) - first + 360.0, 360.0);
        if (t == 0) reduced = 0;
        EXPECT_NEAR(p.derived3, reduced, 1e-9) << names[t];
    }
    // Closing differences are last minus first pointing on each face, in seconds: 0.0002° is 0.72"
    // on the left and -0.72" on the right. The shift of 0.00001 is in both pointings and cancels.
    EXPECT_NEAR(round.closingLeft, (0.00270 - 0.00250) * 3600, 1e-6);
    EXPECT_NEAR(round.closingRight, (180.00330 - 180.00350) * 3600, 1e-6);
}

TEST(PlaneFieldBook, MeanDirectionStaysRightAcrossZeroAndOneEighty) {
    struct Case {
        double left, right, twoC, mean;
    };
    // The pairs straddle the places where a plain average fails. For 0.0010 and 179.9990, adding
    // 180 to the right reading gives 359.9990, so 2C is -359.9980 before the added turn makes it
    // 0.0020, and the mean is 0.
    for (const Case& c :
         {Case{359.9990, 180.0010, -0.0020, 0.0}, Case{179.99995, 0.00005, -0.0001, 180.0},
          Case{0.0010, 179.9990, 0.0020, 0.0}, Case{200.0, 20.0010, -0.0010, 200.0005}}) {
        // A is a fixed reference at 0 and 180, and B carries the pair under test. With two targets
        // a face has two pointings and no closing one, hence the check on closing below.
        std::vector<std::string> lines = {
            Rec('!', "K1", 1.4, 10102, 0), Rec('#', "21", 98.0715, 830.1045, 101),
            Rec('-', "A", 0, 0, 0),        Rec('-', "B", 0, c.left, c.left),
            Rec('-', "A", 0, 180, 180),    Rec('-', "B", 0, c.right, c.right)};
        std::vector<PlaneDirectionRound> rounds = ReduceDirections(MakeSet(lines));
        ASSERT_EQ(rounds.size(), 1u);
        const PlaneAngleTarget& p = rounds[0].targets[1];
        EXPECT_NEAR(p.derived1, c.twoC, 1e-9) << c.left;
        double mean = std::fmod(p.derived2, 360.0);
        // A mean of 0 may come out a rounding error below 360, so either side of the zero passes;
        // the range checks that follow still demand a value from 0 up to but not including 360.
        EXPECT_TRUE(std::fabs(mean - c.mean) < 1e-6 || std::fabs(mean - c.mean - 360) < 1e-6)
            << c.left << " gives " << p.derived2;
        EXPECT_GE(p.derived2, 0.0);
        EXPECT_LT(p.derived2, 360.0);
        EXPECT_FALSE(rounds[0].closing);
    }
}

TEST(PlaneFieldBook, ZenithRoundsGiveIndexErrorAndZenithDistance) {
    std::vector<std::string> lines = {
        Rec('!', "K1", 1.4, 30102, 0),           Rec('#', "31", 98.0716, 1130.1145, 101),
        Rec('-', "K2", 0, 89.53000, 89.53010),   Rec('-', "P2", 0, 88.20100, 88.20110),
        Rec('-', "K2", 0, 270.47040, 270.47050), Rec('-', "P2", 0, 271.79940, 271.79950)};
    std::vector<PlaneZenithRound> rounds = ReduceZeniths(MakeSet(lines));
    ASSERT_EQ(rounds.size(), 1u);
    ASSERT_EQ(rounds[0].targets.size(), 2u);
    // Means of the two readings per pointing. For P2, (88.20105 + 271.79945 - 360) / 2 = 0.00025°,
    // or 0.9", and the zenith distance is (88.20105 - 271.79945 + 360) / 2 = 88.2008°.
    const double L[2] = {89.53005, 88.20105}, R[2] = {270.47045, 271.79945};
    for (int t = 0; t < 2; ++t) {
        EXPECT_NEAR(rounds[0].targets[t].derived1, (L[t] + R[t] - 360) / 2, 1e-9);
        EXPECT_NEAR(rounds[0].targets[t].derived2, (L[t] - R[t] + 360) / 2, 1e-9);
    }
    EXPECT_NEAR(rounds[0].targets[0].derived1 * 3600, 0.9, 1e-6);  // (L + R - 360°)/2 = 0.9"
}

TEST(PlaneFieldBook, DistanceMeansTakeThePositiveReadingsOnly) {
    std::vector<std::string> lines = {Rec('!', "K1", 1.4, 20102, 0),
                                      Rec('#', "21", 98.0715, 830.1045, 101),
                                      Rec('-', "P1", 101, 123.456, 123.457),
                                      Rec('-', "P1", 101, 0, 123.455),
                                      Rec('-', "P2", 101, 0, -1),
                                      Rec('-', "P2", 101, 0, 0),
                                      Rec('-', "P1", 201, 123.458, 0),
                                      Rec('-', "P1", 201, 0, 0),
                                      Rec('-', "P2", 201, 9.0, 9.002),
                                      Rec('-', "P2", 201, 0, 0)};
    // Each target has two records of two readings, and the list then repeats both targets. The
    // header announces one round only, so 123.458 stays out of the mean of P1 and the 9.0 readings
    // do not give P2 one.
    PlaneSet set = MakeSet(lines);
    EXPECT_EQ(DistanceTargets(set), 2);
    std::vector<PlaneDistanceRound> rounds = ReduceDistances(set);
    ASSERT_EQ(rounds.size(), 1u);  // one round in the header
    ASSERT_EQ(rounds[0].targets.size(), 2u);
    ASSERT_TRUE(rounds[0].targets[0].mean);
    EXPECT_NEAR(*rounds[0].targets[0].mean, (123.456 + 123.457 + 123.455) / 3, 1e-9);
    EXPECT_FALSE(rounds[0].targets[1].mean);  // no reading above 0: no mean at all
    // Gives the part after the decimal point in whole millimetres. Neither 123.457 nor 123.455 is
    // exact in binary, yet the last digit must not drop by one.
    EXPECT_EQ(Millimetres(123.457), 457);
    EXPECT_EQ(Millimetres(0.0), 0);
    EXPECT_EQ(Millimetres(123.455), 455);
    double pressure = 0, temperature = 0;
    // One number packs both values: the first decimal belongs to the pressure and the next three
    // are tenths of a degree, so 760.2253 is 760.2 and 25.3. Scaling up the small remainder also
    // scales its rounding error, hence the wider tolerance for the temperature.
    UnpackWeather(760.2253, pressure, temperature);
    EXPECT_NEAR(pressure, 760.2, 1e-9);
    EXPECT_NEAR(temperature, 25.3, 1e-6);
}

TEST(PlaneFieldBook, StationResultsJoinByTargetInTheBooksOrder) {
    PlaneStationResults r;
    r.directions = {{"p2", 120.5}, {"K2", 0.0}, {"P1", 45.5}};
    r.distances = {{"P1", 760.2253, 1910.488}, {"P9", 759.5, 500.25}, {"p1", 760.0, 1910.4}};
    r.zeniths = {{"P9", 1.6, 91.5}, {"P2", 1.65, 88.2}, {"Q", 1.7, 90.1}};
    // Rows with a direction come first, then distances that no direction took, then zeniths that
    // neither took. Names match without regard to case, so the direction p2 finds the zenith P2.
    std::vector<PlaneResultRow> rows = StationResultRows(r);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "K2");
    EXPECT_FALSE(rows[0].slopeDistance);
    EXPECT_EQ(rows[1].name, "P1");
    EXPECT_DOUBLE_EQ(*rows[1].slopeDistance, 1910.488);  // the first with its name
    EXPECT_FALSE(rows[1].zenith);
    EXPECT_EQ(rows[2].name, "P2");  // upper-cased
    EXPECT_DOUBLE_EQ(*rows[2].zenith, 88.2);
    EXPECT_EQ(rows[3].kind, PlaneResultRow::Distance);
    EXPECT_EQ(rows[3].name, "P9");
    // A distance row still picks up the zenith of its target, so P9 does not appear again among
    // the zenith rows.
    EXPECT_DOUBLE_EQ(*rows[3].targetHeight, 1.6);
    EXPECT_EQ(rows[4].kind, PlaneResultRow::Distance);
    // The second distance to P1 was not used by the direction row, and it is kept as a row of its
    // own rather than lost.
    EXPECT_EQ(rows[4].name, "P1");
    EXPECT_EQ(rows[5].kind, PlaneResultRow::Zenith);
    EXPECT_EQ(rows[5].name, "Q");
}

TEST(PlaneFieldBook, ExampleFileGroupsSetsIntoStationsWithTheirResults) {
    FakePlatform platform;
    FieldBookFolder folder;
    std::string path = folder.CopyExample("recordbook.PG0");
    auto book = ReadPlaneFieldBook(path, kMessages);
    ASSERT_TRUE(book) << platform.MessageLog();
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    EXPECT_DOUBLE_EQ(book->additionConstant, 3.0);
    EXPECT_DOUBLE_EQ(book->multiplicationConstant, 2.5);
    ASSERT_EQ(book->stations.size(), 2u);
    const PlaneStation& k1 = book->stations[0];
    EXPECT_EQ(k1.name, "      K1");
    ASSERT_EQ(k1.sets.size(), 3u);
    EXPECT_EQ(k1.sets[0].Kind(), kPlaneDirections);
    EXPECT_EQ(k1.sets[0].Rounds(), 2);
    // Two rounds of two faces with five pointings each: four targets and the closing one.
    EXPECT_EQ(k1.sets[0].observations.size(), 20u);
    EXPECT_EQ(k1.results.directions.size(), 4u);
    EXPECT_EQ(k1.results.distances.size(), 2u);
    EXPECT_EQ(k1.results.zeniths.size(), 2u);
    EXPECT_EQ(book->stations[1].sets.size(), 1u);
    EXPECT_EQ(book->stations[1].results.directions.size(), 3u);
}

namespace {

std::vector<std::string> Head() {
    return {Rec('0', "HEAD", 2, 0, 0.14), Rec('0', "EDM", 0, 3, 2.5)};
}
// A direction set of one round with the given targets and its result block.
void AddDirectionSet(std::vector<std::string>& f, const char* station,
                     const std::vector<const char*>& targets, bool results = true) {
    f.push_back(Rec('!', station, 1.4, 10100 + targets.size(), 0));
    f.push_back(Rec('#', "21", 98.0715, 830.1045, 101));
    // Can be larger than the number of targets. The modulo in the loop then turns the extra
    // pointing back to the first target, with the same name and the same direction.
    int pointings = DirectionPointings(int(targets.size()));
    for (int face = 0; face < 2; ++face)
        for (int t = 0; t < pointings; ++t) {
            double d = 10.0 * (t % targets.size()) + 180.0 * face;
            f.push_back(Rec('-', targets[t % targets.size()], 0, d, d));
        }
    if (!results) return;
    // The result header packs its kind and count the same way, and exactly that many records must
    // follow it; here they are the directions 0, 10, 20 and so on.
    f.push_back(Rec('@', station, 1.4, 40000 + targets.size(), 0));
    for (size_t t = 0; t < targets.size(); ++t) f.push_back(Rec('-', targets[t], 10.0 * t, 0, 0));
}

}  // namespace

TEST(PlaneFieldBook, StationsChangeWithTheNameIgnoringCase) {
    FakePlatform platform;
    FieldBookFolder folder;
    std::vector<std::string> f = Head();
    AddDirectionSet(f, "A", {"X", "Y"});
    AddDirectionSet(f, "B", {"X", "Y"});
    AddDirectionSet(f, "A", {"X", "Y"});
    AddDirectionSet(f, "pt1", {"X", "Y"});
    AddDirectionSet(f, "PT1", {"X", "Y", "Z", "W"});  // same station; its first result dropped
    f.push_back(Rec('!', "PT1", 1.4, 90101, 0));      // an unknown kind is passed over
    f.push_back(Rec('#', "21", 98.0715, 830.1045, 101));
    auto book = ReadPlaneFieldBook(folder.Write("s.PG0", f), kMessages);
    ASSERT_TRUE(book) << platform.MessageLog();
    // A set joins the station just before it only if the names match, so A after B opens a third
    // station instead of going back to the first. The four are A, B, A and pt1, the last holding
    // two sets.
    ASSERT_EQ(book->stations.size(), 4u);
    EXPECT_EQ(book->stations[2].name, "       A");
    EXPECT_EQ(book->stations[3].sets.size(), 2u);
    // The first block brings both of its directions; the second has four and adds three, since its
    // first is dropped when it joins results already there.
    EXPECT_EQ(book->stations[3].results.directions.size(), 2u + 3u);
}

TEST(PlaneFieldBook, ResultsBeyondTwentyFiveAndMissingDistancesAreHeldWhole) {
    FakePlatform platform;
    FieldBookFolder folder;
    std::vector<std::string> f = Head();
    // A distance set of one round with 30 targets, every third without a distance.
    f.push_back(Rec('!', "S", 1.4, 20130, 0));
    f.push_back(Rec('#', "21", 98.0715, 830.1045, 101));
    for (int t = 0; t < 30; ++t) {
        // Two records per target, the second without a reading, which makes 60 observation records
        // for the one round.
        f.push_back(Rec('-', ("T" + std::to_string(t)).c_str(), 101, 100 + t, 0));
        f.push_back(Rec('-', ("T" + std::to_string(t)).c_str(), 101, 0, 0));
    }
    f.push_back(Rec('@', "S", 1.4, 50030, 0));
    int kept = 0;
    for (int t = 0; t < 30; ++t) {
        // Only t = 2, 5, ..., 29 get a distance, so 10 of the 30 are kept. Neighbouring -1.0
        // entries would expose a removal loop that steps over the entry after a removed one.
        bool none = t % 3 != 2;  // two -1.0 entries in a row each time
        f.push_back(Rec('-', ("T" + std::to_string(t)).c_str(), 760.2, none ? -1.0 : 100.0 + t, 0));
        kept += none ? 0 : 1;
    }
    auto book = ReadPlaneFieldBook(folder.Write("d.PG0", f), kMessages);
    ASSERT_TRUE(book) << platform.MessageLog();
    const auto& distances = book->stations[0].results.distances;
    ASSERT_EQ(int(distances.size()), kept);
    for (const PlaneDistanceResult& d : distances) EXPECT_NE(d.slopeDistance, -1.0);
    EXPECT_EQ(distances.back().name, "     T29");
    // The -1.0 entries are left out of the station's list only; the set itself keeps all 30
    // results as read.
    EXPECT_EQ(book->stations[0].sets[0].results.size(), 30u);
}

TEST(PlaneFieldBook, BadFilesGiveAMessageAndNoBook) {
    FieldBookFolder folder;
    {
        FakePlatform platform;
        EXPECT_FALSE(ReadPlaneFieldBook(folder.Path("none.PG0"), kMessages));
        EXPECT_TRUE(platform.HasMessage("none.PG0不存在!")) << platform.MessageLog();
    }
    {
        FakePlatform platform;  // fewer than two lines: silent
        EXPECT_FALSE(ReadPlaneFieldBook(folder.Write("one.PG0", {"0,HEAD"}), kMessages));
        EXPECT_TRUE(platform.messages.empty());
    }
    {
        FakePlatform platform;
        // The explicit length of 21 is needed because the data starts with a zero byte; built from
        // the bare literal the string would be empty. Change the length together with the bytes.
        std::string binary("\x00\x01\xff\xfe,,!!\x7f\r\n\x80\x81,@@,\x00\n\n\x90", 21);
        EXPECT_FALSE(ReadPlaneFieldBook(folder.WriteBytes("bin.PG0", binary), kMessages));
        EXPECT_FALSE(platform.messages.empty());
    }
    {
        FakePlatform platform;
        std::string dir = folder.Path("dir.PG0");
        // The path exists but is no file to read, which is a different case from the missing file
        // above; the message must still name it.
        std::filesystem::create_directory(dir);
        EXPECT_FALSE(ReadPlaneFieldBook(dir, kMessages));
        EXPECT_TRUE(platform.HasMessage("dir.PG0")) << platform.MessageLog();
    }
}

TEST(PlaneFieldBook, ACutOffSetIsLeftOutWithItsLine) {
    FakePlatform platform;
    FieldBookFolder folder;
    std::vector<std::string> f = Head();
    AddDirectionSet(f, "A", {"X", "Y"});
    AddDirectionSet(f, "A", {"X", "Y", "Z", "W"});
    f.resize(f.size() - 8);  // the second set loses its result block and three pointings
    auto book = ReadPlaneFieldBook(folder.Write("cut.PG0", f), kMessages);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->stations[0].sets.size(), 1u);
    // Two head records and the nine of the first set (header, data, four pointings, result header,
    // two results) come before, so the cut set starts at 12.
    EXPECT_TRUE(platform.HasMessage("第12行开始的观测组记录不全")) << platform.MessageLog();
    // A set whose result block is cut short is left out too.
    FakePlatform again;
    std::vector<std::string> g = Head();
    AddDirectionSet(g, "A", {"X", "Y", "Z"});
    // Removes one result record only: the result header still announces three directions and two
    // are left, which is enough to reject the whole set.
    g.pop_back();
    auto short_ = ReadPlaneFieldBook(folder.Write("short.PG0", g), kMessages);
    EXPECT_FALSE(short_);  // nothing left: no set
    // The second fake receives this message although the first one still exists, so the two checks
    // do not mix.
    EXPECT_TRUE(again.HasMessage("第3行开始的观测组记录不全")) << again.MessageLog();
}

TEST(PlaneFieldBook, CoverFileIsReadWholeBesideTheFieldBook) {
    FieldBookFolder folder;
    std::string pg0 = folder.Path("net.PG0");
    {
        FakePlatform platform;
        PlaneCover cover = ReadPlaneCover(pg0, kMessages);
        EXPECT_FALSE(cover.present);
        // Names default to one blank, not an empty string, and the same blank stands for a
        // recorder the file does not reach.
        EXPECT_EQ(cover.observers[0], " ");
        EXPECT_TRUE(platform.HasMessage("封面文件" + folder.Path("net.pfm") + "不存在,不生成封面!"))
            << platform.MessageLog();
    }
    // Counting from 0, entry 10 is a heading, 11 to 14 are the four observers, 15 is the next
    // heading and the recorders start at 16. The list ends there, so the other three recorders are
    // absent.
    std::vector<std::string> lines = {
        "网",     "区", "四等", "边角网", "院",     "1998",
        "全站仪", "T2", "张",   "李",     "观测者", "一个二十多个字节长的观测者名字",
        "王",     "",   "钱",   "记录者", "孙"};
    folder.Write("net.PFM", lines);  // any case of extension
    {
        FakePlatform platform;
        PlaneCover cover = ReadPlaneCover(pg0, kMessages);
        EXPECT_TRUE(cover.present);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(cover.lines[2], "四等");
        EXPECT_EQ(cover.observers[0], "一个二十多个字节长的观测者名字");
        EXPECT_EQ(cover.observers[1], "王");  // no spill from the long name
        EXPECT_EQ(cover.recorders[0], "孙");
        EXPECT_EQ(cover.recorders[1], " ");  // short file: blank
    }
    // The readable cover has to go first, because any case of the extension is accepted and it
    // could be found instead of the directory.
    std::filesystem::remove(folder.Path("net.PFM"));
    std::filesystem::create_directory(folder.Path("net.pfm"));  // there, but cannot be read
    {
        FakePlatform platform;
        PlaneCover cover = ReadPlaneCover(pg0, kMessages);
        EXPECT_FALSE(cover.present);
        EXPECT_TRUE(platform.HasMessage("net.pfm不是普通文件,不生成封面!"))
            << platform.MessageLog();
    }
}

TEST(PlaneFieldBook, OtherExtensionsAskFirst) {
    FakePlatform platform;
    EXPECT_TRUE(ConfirmPlaneFieldBookPath("/x/a.pg0", kMessages));
    EXPECT_TRUE(platform.messages.empty());
    // No answer is queued in the fake, so the question returns its default and the path is
    // refused.
    EXPECT_FALSE(ConfirmPlaneFieldBookPath("/x/a.txt", kMessages));  // No is the default
    // Exactly one message: the .pg0 path before it was accepted without a question, in lower case
    // too.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_THAT(platform.messages[0].text,
                ::testing::HasSubstr("可能不是标准平面高程网原始观测值文件"));
    // A queued answer replaces the default for the next question, so the same path is now
    // accepted.
    platform.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(ConfirmPlaneFieldBookPath("/x/a.txt", kMessages));
}

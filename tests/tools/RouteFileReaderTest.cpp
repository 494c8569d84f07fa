// Route files (.cli/.gci) as a user may leave them after editing: bad route
// headers, unknown names, blank lines, full-width commas, lower case, and
// routes too short to compute.
#include <gtest/gtest.h>

#include "platform/FakePlatform.h"
#include "tests/tools/ToolsTestSupport.h"
#include "vemowin/tools/closure/ClosureCommands.h"
#include "vemowin/tools/closure/RouteFileReader.h"

namespace {

struct Read {
    std::vector<ClosureRoute> routes;
    std::string messages;
};

Read ReadRoutes(const std::string& text) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    const std::vector<std::string> names{"K1", "K2", "P1", "P2"};
    RouteFileReader reader(names, 4, "Title");
    Read read;
    if (!reader.Open(folder.Write("net.cli", text))) return read;
    for (ClosureRoute route; reader.Next(route);) read.routes.push_back(route);
    read.messages = fake.MessageLog();
    return read;
}

TEST(RouteFileReader, BadInputStopsWithAMessageNamingTheLine) {
    struct Case {
        const char* text;
        size_t routesRead;
        const char* message;  // "" when none is expected
    };
    const Case cases[] = {
        {"1,XX\nK1\nK2\n", 0, "第1行线路标志非法!"},
        {"DX\nK1\n", 0, "第1行线路标志非法!"},  // no number
        {"1,DX\nK1\nK2\nP1\nabc,DBX\nK1\n", 1, "第5行线路标志非法!"},
        {"1,DBX\nK1\nZ9\nP1\n", 0, "第3行点Z9不存在!"},
        {"1,DX\nK1\nK2\nP1\n\n2,DX\nK1\nP 1\n", 1, "第8行点P 1不存在!"},
        {"", 0, ""},
        {"\n\n   \n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Read read = ReadRoutes(c.text);
        EXPECT_EQ(read.routes.size(), c.routesRead);
        if (*c.message)
            EXPECT_NE(read.messages.find(c.message), std::string::npos) << read.messages;
        else
            EXPECT_EQ(read.messages, "");
    }
}

TEST(RouteFileReader, ToleratesBlankLinesFullWidthCommasCaseAndSpaces) {
    Read read = ReadRoutes("\n1，dbx\n k1 \n\nk2\r\nP1\n7,DX\n\n");
    EXPECT_EQ(read.messages, "");
    ASSERT_EQ(read.routes.size(), 2u);
    EXPECT_EQ(read.routes[0].kind, 2);
    EXPECT_EQ(read.routes[0].number, 1);
    EXPECT_EQ(read.routes[0].points, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(read.routes[1].kind, 1);
    EXPECT_EQ(read.routes[1].number, 7);
    EXPECT_TRUE(read.routes[1].points.empty());
}

// A user's route file with routes too short to compute: the plane loop of
// two points and the levelling line of one point are refused by number, and
// the other routes are still computed.
TEST(RouteFileReader, RoutesTooShortAreRefusedAndTheRestComputed) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    std::string in2 = folder.CopyExample("plane.IN2");
    folder.Write("plane.cli", "3,DBX\nK1\nK2\n4,DBX\nP4\nK2\nP2\n");
    fake.dialogPaths.push_back(in2);
    ASSERT_TRUE(RunPlaneClosure(vemo::SilentProgress())) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("第3条线路点太少,计算失败!")) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("1条线路推算完成!")) << fake.MessageLog();

    fake.messages.clear();
    std::string in1 = folder.CopyExample("level.IN1");
    folder.Write("level.gci", "5,DX\nBM1\n6,DBX\nBM2\nP4\nP6\n");
    fake.dialogPaths.push_back(in1);
    fake.answers.push_back(vemo::MsgAnswer::No);  // keep the route file
    ASSERT_TRUE(RunLevelClosure(vemo::SilentProgress())) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("第5条线路点太少,计算失败!")) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("1条线路推算完成!")) << fake.MessageLog();
}

}  // namespace

// The approximate coordinates show a phase of their own in the run's
// progress window, "计算近似坐标 VEMO-PLORIN", from the moment they start
// placing points; 取消 there is asked about ("确认中断平差处理?") at the next
// point placed: 是 stops them with nothing else said, 否 goes on to the end.
#include <gtest/gtest.h>

#include "platform/FakePlatform.h"
#include "tests/support/PressingProgress.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ExactNetworkGrid.h"
#include "vemodll/VemoDll.h"

namespace {

TEST(ApproximateProgress, CancelIsAskedAtTheNextPointAndStopsOrGoesOn) {
    for (const vemo::MsgAnswer answer : {vemo::MsgAnswer::Yes, vemo::MsgAnswer::No}) {
        SCOPED_TRACE(answer == vemo::MsgAnswer::Yes ? "是" : "否");
        vemo::FakePlatform platform;
        platform.answers = {answer};
        ScopedDataFolder folder("net");
        const vemo::test::ExactNetwork net = vemo::test::JitteredGrid(12, 300.0, 7);
        CPlaneRecord record;
        net.Fill(record);
        SetPathAndReaddataObject(strDataPath, "net", &record);
        PressingProgress progress("计算近似坐标 VEMO-PLORIN", 1, 5);
        progress.asked = [&] { return platform.HasMessage("确认中断平差处理?"); };
        const int result = CalculateApproximateXY(true, progress);
        EXPECT_TRUE(progress.pressed);
        EXPECT_TRUE(progress.askedInPhase);
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].caption, "近似坐标计算 VEMO-PLORIN");
        EXPECT_TRUE(platform.listDialogs.empty());
        if (answer == vemo::MsgAnswer::Yes) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_EQ(result, -1);
        for (int i = 0; i < net.PointCount(); ++i) {
            EXPECT_NEAR(record.m_dX[i], net.X(i), 1e-6) << net.Name(i);
            EXPECT_NEAR(record.m_dY[i], net.Y(i), 1e-6) << net.Name(i);
        }
    }
}

}  // namespace

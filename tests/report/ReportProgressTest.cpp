/*
 * Checks how a report's progress state turns a percentage and a message into the bar, the percent
 * text and the message shown.
 */
#include <gtest/gtest.h>

#include "vemowin/report/ReportProgress.h"

using vemo::CReportProgressState;

TEST(ReportProgressState, ClampsThePercentageAndKeepsTheLastMessage) {
    CReportProgressState state;
    EXPECT_EQ(state.Message(), "Static");
    struct Step {
        int percent;
        const char* message;
        int bar;
        const char* percentText;
        const char* shown;
    };
    // The steps share one state and depend on their order: the last passes no message and still
    // shows 表格 from the step before.
    for (const Step& s : {Step{-5, "封面", 0, "0%", "封面"}, Step{37, "", 37, "37%", "封面"},
                          Step{250, "表格", 100, "100%", "表格"}, Step{0, "", 0, "0%", "表格"}}) {
        state.SetProgress(s.percent, s.message);
        EXPECT_EQ(state.Bar(), s.bar) << s.percent;
        EXPECT_EQ(state.PercentText(), s.percentText) << s.percent;
        EXPECT_EQ(state.Message(), s.shown) << s.percent;
    }
}

// Waiting for another program: the windows keep being painted but take no
// input, and the wait sleeps instead of polling.
#include <sys/resource.h>

#include <QTimer>

#include "ShellTestSupport.h"
#include "platform/qt/QtPlatform.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

using LinkProgramWaitTest = ShellTest;

double CpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

TEST_F(LinkProgramWaitTest, TheWindowIsPaintedButTakesNoInputWhileTheProgramRuns) {
    ASSERT_TRUE(Start());
    Frame().show();
    CQtPlatform qt;
    bool disabledMeanwhile = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;  // events are handled during the wait
        disabledMeanwhile = !Frame().isEnabled();
    });
    timer.start(20);
    const double cpu = CpuSeconds();
    EXPECT_EQ(qt.RunProgramAndWait("/bin/sh", {"-c", "sleep 0.4; exit 3"}), 3);
    EXPECT_LT(CpuSeconds() - cpu, 0.2);  // slept, not spun
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_EQ(qt.RunProgramAndWait("/nonexistent/vemocomm", {}), -1);
    EXPECT_TRUE(Frame().isEnabled());
}

}  // namespace
}  // namespace vemo::test

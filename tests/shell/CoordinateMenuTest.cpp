// Every file command of the 坐标转换 menu from the menu to its result in the
// editor, on the example files.
#include <QAction>
#include <filesystem>

#include "ShellTestSupport.h"
#include "platform/Paths.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

using namespace cmd;
using CoordinateMenuTest = ShellTest;

// Runs a table of commands, each with an input file and the result it should open, by triggering
// the menu action itself. For every row the input is copied to the home folder and queued as the
// file dialog's answer before the trigger, then the open documents are searched for the result.
TEST_F(CoordinateMenuTest, EachCommandShowsItsResultInTheEditor) {
    ASSERT_TRUE(Start());
    const struct {
        int id;
        const char* input;
        const char* result;
    } commands[] = {
        {kXyzToBlh, "coords.XYZ_I", "coords.BLH_O"},
        {kBlhToXyz, "coords.BLH_I", "coords.XYZ_O"},
        {kBlToXy, "coords.BL_I", "coords.XY_O"},
        {kXyToBl, "coords.XY_I", "coords.BL_O"},
        {kThreeParameter, "transform.XYXY_I", "transform.XYXY_O"},
        {kHelmert, "transform.XYXY_I", "transform.XYXY_O"},
        {kAffine, "transform.XYXY_I", "transform.XYXY_O"},
        {kXyzToXyz, "transform.XYZXYZ_I", "transform.XYZXYZ_O"},
    };
    for (const auto& c : commands) {
        const std::string input = m_home->Path(c.input);
        // Three commands share transform.XYXY_I; without overwriting, the second copy would throw.
        std::filesystem::copy_file(std::string(VEMO_EXAMPLES) + "/" + c.input, input,
                                   std::filesystem::copy_options::overwrite_existing);
        m_fake->dialogPaths.push_back(input);
        ASSERT_TRUE(Frame().Action(c.id)->isEnabled()) << c.id;
        Frame().Action(c.id)->trigger();
        bool shown = false;
        // Document paths are canonical, so the expected path is brought to the same form before
        // comparing.
        for (CFileEditDoc* doc : m_app->Documents())
            shown = shown || doc->PathName() == CanonicalPath(m_home->Path(c.result));
        EXPECT_TRUE(shown) << c.result << m_fake->MessageLog();
        EXPECT_FALSE(m_app->IsBusy());
    }
    // Messages are not cleared between rows, so this one check covers all eight commands.
    EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
}

}  // namespace
}  // namespace vemo::test

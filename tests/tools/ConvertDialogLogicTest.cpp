// What the conversion dialogs hold and check, without their windows: the
// field-book parameter dialog and the file choice of the DNA and GTS
// dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConvertTestSupport.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/convert/ConvertParams.h"
#include "vemowin/tools/convert/RawFileChoice.h"

namespace fs = std::filesystem;
using vemo::CConvertParams;
using vemo::CRawFileChoice;

namespace {

using ConvertDialogLogic = ConvertTest;

}  // namespace

TEST_F(ConvertDialogLogic, ParameterDialogNeedsARawFileAndFormsTheOutputPath) {
    CConvertParams params(0);
    EXPECT_FALSE(params.OnOK());
    EXPECT_TRUE(platform.HasMessage("手簿原始观测文件不能为空！"));

    // The output field taking the focus fills it from the raw file and makes
    // its folder the data folder.
    params.m_strRawFile = "/data/v1.2/NET1.PG0";
    strDataPath = "/elsewhere/";
    params.OnSetFocusOutputName();
    EXPECT_EQ(params.m_strOutputName, "/data/v1.2/NET1");
    EXPECT_EQ(strDataPath, "/data/v1.2/");

    struct Case {
        const char* typed;
        const char* output;
    } cases[] = {{"/data/v1.2/NET2.IN2", "/data/v1.2/NET2"},
                 {"/data/v1.2/NET2", "/data/v1.2/NET2"},
                 {"NET3.in2", "/data/v1.2/NET3"},
                 {"", "/data/v1.2/NET1"}};
    for (const Case& c : cases) {
        params.m_strOutputName = c.typed;
        ASSERT_TRUE(params.OnOK()) << c.typed;
        EXPECT_EQ(params.m_strOutputName, c.output) << c.typed;
    }
}

TEST_F(ConvertDialogLogic, ParameterDialogModesAndBrowse) {
    CConvertParams plane(0), level(1);
    EXPECT_EQ(plane.Title(), "平面高程网原始观测值数据转换 VEMO-PLORIN");
    EXPECT_EQ(level.Title(), "水准网原始观测值数据转换 VEMO-PLORIN");
    strDataPath = folder.Dir().string() + "/";
    platform.dialogPaths = {"/x/a.SZ0", ""};
    EXPECT_TRUE(level.Browse());
    EXPECT_EQ(level.m_strRawFile, "/x/a.SZ0");
    EXPECT_EQ(platform.dialogTitles.back(), "输入手簿原始观测值文件 VEMO-PLORIN");
    EXPECT_EQ(platform.dialogFilters.back().front().pattern, "*.SZ0");
    EXPECT_FALSE(plane.Browse());
    EXPECT_EQ(platform.dialogFilters.back().front().description, "手簿原始观测值文件(*.PG0)");
    EXPECT_TRUE(plane.m_strRawFile.empty());
}

TEST_F(ConvertDialogLogic, FileChoiceListsMatchingFilesAndKeepsEachChosenOnce) {
    for (const char* name : {"a.mdt", "B.MDT", "c.dat", "d.mdt.bak"}) Write(name, "x\n");
    fs::create_directory(folder.Dir() / "sub.mdt");
    CRawFileChoice choice("*.mdt");
    const std::string dir = folder.Dir().string();
    platform.dialogPaths = {dir};
    ASSERT_TRUE(choice.Browse("选择DNA原始文件路径"));
    EXPECT_EQ(platform.dialogTitles.back(), "选择DNA原始文件路径");
    EXPECT_EQ(choice.m_listAvailable, (std::vector<std::string>{"B.MDT", "a.mdt"}));

    choice.Select({1});
    choice.SelectAll();
    choice.Select({1, 7});
    EXPECT_EQ(choice.m_listChosen, (std::vector<std::string>{dir + "/a.mdt", dir + "/B.MDT"}));
    choice.Delete({0, 0});
    EXPECT_EQ(choice.m_listChosen, std::vector<std::string>{dir + "/B.MDT"});

    // A folder that cannot be listed leaves the list as it was.
    choice.m_strFolder = dir + "/missing";
    EXPECT_FALSE(choice.FillFileList());
    EXPECT_EQ(choice.m_listAvailable.size(), 2u);
    // Another pattern lists other files.
    choice.m_strFolder = dir;
    choice.m_strFilter = "*.dat";
    EXPECT_TRUE(choice.FillFileList());
    EXPECT_EQ(choice.m_listAvailable, std::vector<std::string>{"c.dat"});
}

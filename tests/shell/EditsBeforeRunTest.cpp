// Unsaved edits in the editor's windows and the computations that read or
// write their files: the user is asked before the run, and an old text is
// never written over the results the run has just put in place.
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "ShellTestSupport.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

using EditsBeforeRunTest = ShellTest;

// A distance of the example under K1, and the same lengthened by 4 cm.
constexpr const char* kDistance = "P5 S 765.3660";
constexpr const char* kLonger = "P5 S 765.4060";

void Replace(CFileEditDoc* doc, const char* from, const char* to) {
    QTextCursor at = doc->Document()->find(from);
    ASSERT_FALSE(at.isNull()) << from;
    at.insertText(to);
}

void Lengthen(const std::string& path) {
    std::string bytes = ReadBytes(path);
    bytes.replace(bytes.find(kDistance), std::string(kDistance).size(), kLonger);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The largest difference between the points of two lists (metres); infinite
// when they hold different points.
double Farthest(const Coordinates& a, const Coordinates& b) {
    if (a.size() != b.size() || a.empty()) return INFINITY;
    double most = 0;
    for (const auto& [name, xy] : a) {
        auto other = b.find(name);
        if (other == b.end()) return INFINITY;
        most = std::max({most, std::abs(xy.first - other->second.first),
                         std::abs(xy.second - other->second.second)});
    }
    return most;
}

int Questions(const FakePlatform& fake, const std::string& file) {
    const std::string text = "是否保存对 " + file + " 的更改?";
    return static_cast<int>(
        std::count_if(fake.messages.begin(), fake.messages.end(),
                      [&](const RecordedMessage& m) { return m.text == text; }));
}

class Network {
public:
    explicit Network(const TempHome& home)
        : in2(CopyExample(home, "plane.IN2")),
          ou2(home.Path("nets/plane.ou2")),
          cor(home.Path("nets/plane.cor")) {}
    Coordinates ReportOnDisk() const { return ReportCoordinates(DecodeText(ReadBytes(ou2))); }
    Coordinates CoordinateFile() const { return CoordinateFileRows(ReadBytes(cor)); }

    std::string in2, ou2, cor;
};

// Runs 平面网 on the file with the questions answered in turn.
void RunPlane(FakePlatform& fake, CMainFrame& frame, const std::string& in2,
              std::deque<MsgAnswer> answers = {}) {
    fake.dialogPaths = {in2};
    fake.answers = std::move(answers);
    frame.Action(cmd::kAdjustPlane)->trigger();
}

struct Answered {
    const char* what;
    MsgAnswer answer;
    bool runs;
};

const Answered kAnswers[] = {
    {"是 saves, then the run", MsgAnswer::Yes, true},
    {"否 gives the edits up to the run", MsgAnswer::No, true},
    {"取消 does not run", MsgAnswer::Cancel, false},
};

CFileEditDoc* DocumentOf(const CVemowinApp& app, const std::string& path) {
    for (CFileEditDoc* doc : app.Documents())
        if (doc->PathName() == CanonicalPath(path)) return doc;
    return nullptr;
}

// The report and the coordinate file of the last run are open, each with a
// note typed into it, when a distance is changed and the network run again.
TEST_F(EditsBeforeRunTest, EditedResultsAreAskedAboutBeforeTheRunAndNeverSavedOverNewOnes) {
    for (const Answered& c : kAnswers) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start());
        Network net(*m_home);
        RunPlane(*m_fake, Frame(), net.in2);
        ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
        ASSERT_NE(m_app->OpenDocumentFile(net.cor), nullptr);
        const Coordinates before = net.CoordinateFile();
        const std::string oldReport = ReadBytes(net.ou2);
        for (CFileEditDoc* doc : m_app->Documents())
            QTextCursor(doc->Document()).insertText("复测前的记录\n");
        Lengthen(net.in2);
        m_fake->messages.clear();
        const int windowsBefore = m_fake->progressWindowsCreated;

        RunPlane(*m_fake, Frame(), net.in2, {c.answer, c.answer});
        EXPECT_EQ(Questions(*m_fake, "plane.ou2"), 1) << m_fake->MessageLog();
        EXPECT_EQ(Questions(*m_fake, "plane.cor"), c.runs ? 1 : 0);
        EXPECT_EQ(m_fake->messages.at(0).buttons, MsgButtons::YesNoCancel);
        ASSERT_EQ(m_app->Documents().size(), 2u);
        CFileEditDoc* report = DocumentOf(*m_app, net.ou2);
        CFileEditDoc* coordinates = DocumentOf(*m_app, net.cor);
        ASSERT_NE(report, nullptr);
        ASSERT_NE(coordinates, nullptr);
        if (c.runs) {
            // Both windows show the new files, which agree with each other.
            const Coordinates after = net.CoordinateFile();
            EXPECT_GT(Farthest(before, after), 0.001);  // the longer distance moved points
            EXPECT_LT(Farthest(net.ReportOnDisk(), after), 0.00051);
            for (CFileEditDoc* doc : {report, coordinates}) EXPECT_FALSE(doc->IsModified());
            EXPECT_LT(Farthest(ReportCoordinates(report->PlainText().toStdString()), after),
                      0.00051);
            EXPECT_EQ(Farthest(CoordinateFileRows(coordinates->PlainText().toStdString()), after),
                      0.0);
        } else {
            EXPECT_EQ(m_fake->progressWindowsCreated, windowsBefore);
            EXPECT_EQ(ReadBytes(net.ou2), oldReport);
            EXPECT_EQ(Farthest(net.CoordinateFile(), before), 0.0);
            for (CFileEditDoc* doc : {report, coordinates}) {
                EXPECT_TRUE(doc->IsModified());
                EXPECT_TRUE(doc->PlainText().startsWith("复测前的记录"));
            }
        }
        TearDown();  // each case in a program and a folder of its own
        SetUp();
    }
}

// Edits begun while the run went on were never asked about: they stay in
// their window, apart from the file, and the new report opens beside them.
TEST_F(EditsBeforeRunTest, EditsMadeDuringTheRunStayApartFromTheNewResults) {
    ASSERT_TRUE(Start());
    Network net(*m_home);
    RunPlane(*m_fake, Frame(), net.in2);
    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    CFileEditDoc* stale = m_app->Documents()[0];
    Lengthen(net.in2);
    m_fake->messages.clear();
    m_fake->onPump = [&] {
        if (!stale->IsModified()) QTextCursor(stale->Document()).insertText("复测中的记录\n");
    };

    RunPlane(*m_fake, Frame(), net.in2);
    m_fake->onPump = nullptr;
    EXPECT_EQ(Questions(*m_fake, "plane.ou2"), 0) << m_fake->MessageLog();
    ASSERT_EQ(m_app->Documents().size(), 2u);
    EXPECT_EQ(stale->PathName(), "");
    EXPECT_TRUE(stale->IsModified());
    EXPECT_TRUE(stale->PlainText().startsWith("复测中的记录"));
    EXPECT_EQ(m_app->Documents()[1]->PathName(), CanonicalPath(net.ou2));
    EXPECT_LT(Farthest(net.ReportOnDisk(), net.CoordinateFile()), 0.00051);
}

TEST_F(EditsBeforeRunTest, UnsavedEditsToTheDataFileAreAskedAboutBeforeTheRunReadsIt) {
    for (const Answered& c : kAnswers) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start());
        Network net(*m_home);
        RunPlane(*m_fake, Frame(), net.in2);
        const Coordinates fromDisk = net.CoordinateFile();
        ASSERT_FALSE(fromDisk.empty()) << m_fake->MessageLog();
        CFileEditDoc* data = m_app->OpenDocumentFile(net.in2);
        ASSERT_NE(data, nullptr);
        Replace(data, kDistance, kLonger);
        const std::string onDisk = ReadBytes(net.in2);
        m_fake->messages.clear();
        const int windowsBefore = m_fake->progressWindowsCreated;

        RunPlane(*m_fake, Frame(), net.in2, {c.answer});
        EXPECT_EQ(Questions(*m_fake, "plane.IN2"), 1) << m_fake->MessageLog();
        const double moved = Farthest(fromDisk, net.CoordinateFile());
        switch (c.answer) {
            case MsgAnswer::Yes:  // saved, and adjusted as saved
                EXPECT_NE(ReadBytes(net.in2).find(kLonger), std::string::npos);
                EXPECT_FALSE(data->IsModified());
                EXPECT_GT(moved, 0.001);
                break;
            case MsgAnswer::No:  // the file on disk, the edits kept in their window
                EXPECT_EQ(ReadBytes(net.in2), onDisk);
                EXPECT_TRUE(data->IsModified());
                EXPECT_GT(m_fake->progressWindowsCreated, windowsBefore);
                EXPECT_LT(moved, 0.00001);
                break;
            default:
                EXPECT_EQ(ReadBytes(net.in2), onDisk);
                EXPECT_TRUE(data->IsModified());
                EXPECT_EQ(m_fake->progressWindowsCreated, windowsBefore);
                EXPECT_EQ(moved, 0.0);
        }
        TearDown();  // each case in a program and a folder of its own
        SetUp();
    }
}

}  // namespace
}  // namespace vemo::test

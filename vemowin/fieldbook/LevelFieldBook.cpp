/*
 * Builds a levelling field book from its comma-separated records. The whole file is parsed first,
 * and one malformed line refuses the book. The second record then fixes the grade, from which
 * follow the reading method and the number of records per station. With these set, LevelWalk goes
 * through the records once, opening a run at each '@' and reducing the stations that follow into
 * it. The station number and the running sum belong to the current run and start again with the
 * next.
 */
#include "vemowin/fieldbook/LevelFieldBook.h"

#include <cmath>
#include <cstdlib>

#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemowin/fieldbook/PlaneReduction.h"

namespace vemo {
namespace {

constexpr const char* kNotALevelRecord = "不是水准原始观测记录,不能生成手簿!";

bool ParseNumber(const std::string& text, double& value) {
    return ParseFiniteNumber(text, value);
}

// Readings and distances are made whole by rounding to the nearest unit.
double Whole(double x) {
    return std::floor(x + 0.5);
}

}  // namespace

// A record is exactly five comma-separated parts: a one-character code, a name and three finite
// numbers, as in "1,A1,2,3,4". On false the record may already be partly filled.
bool ParseLevelRecord(const std::string& line, int lineNumber, LevelRecord& record) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        parts.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 5 || parts[0].size() != 1) return false;
    record.code = parts[0][0];
    record.name = Trim(parts[1]);
    record.line = lineNumber;
    return ParseNumber(parts[2], record.value1) && ParseNumber(parts[3], record.value2) &&
           ParseNumber(parts[4], record.value3);
}

// Method 1 takes three records per station and method 2 takes two. Grades 1 and 2 use method 1,
// grades 4 and 5 method 2. Grade 3 is decided by the header constants: 4687 and 4787 give method
// 2, anything outside 4000 to 5000 gives method 1.
int LevelReadingMethod(int grade, double headerK1, double headerK2) {
    if (grade == 3)
        return headerK1 > 4000 && headerK1 < 5000 && headerK2 > 4000 && headerK2 < 5000 ? 2 : 1;
    return grade >= 4 ? 2 : 1;
}

char SignOf(double value) {
    return value > 0 ? '+' : value < 0 ? '-' : ' ';
}

// The section end is tested first, so a station that also fills a page reports SectionEnd.
// Otherwise pages fill at stations 8, 18, 28 in the main program and at 4, 10, 16 in the link
// program.
PageEnd LevelPageFlag(int number, int stationsInSection, FieldBookVariant variant) {
    const int first = variant == FieldBookVariant::MainProgram ? 8 : 4;
    const int every = variant == FieldBookVariant::MainProgram ? 10 : 6;
    if (number == stationsInSection) return PageEnd::SectionEnd;
    if (number >= first && (number - first) % every == 0) return PageEnd::PageFull;
    return PageEnd::None;
}

// Expects three records for method 1 and two for method 2, without checking. Stations must come in
// order, since runningSum carries the signed v[4] of the run from one call to the next and number
// decides which constant applies to which staff.
LevelStation ReduceLevelStation(const std::vector<LevelRecord>& s, int readingMethod,
                                const LevelRun& run, int number, double& runningSum) {
    LevelStation st;
    st.number = number;
    st.line = s[0].line;
    auto& v = st.value;
    double k1 = run.K1, k2 = run.K2;
    if (readingMethod == 1) {
        // Equal constants of 301.55 give a scale of 100, so readings and constants move to the
        // same unit (30155). Constants already above 30000, or differing by 1 or more, are taken
        // as they stand.
        double scale = std::fabs(run.K1 - run.K2) >= 1 || run.K1 > 30000 ? 1 : 100;
        v[1] = Whole(s[0].value1), v[2] = Whole(s[0].value2);
        v[5] = Whole(s[1].value2), v[6] = Whole(s[1].value3);
        v[9] = Whole(scale * s[0].value3), v[10] = Whole(scale * s[1].value1);
        v[12] = Whole(scale * s[2].value2), v[13] = Whole(scale * s[2].value1);
        v[3] = v[1] - v[2];
        v[7] = v[5] - v[6];
        k1 *= scale, k2 *= scale;
    } else {
        v[3] = Whole(s[0].value1 * 10), v[7] = Whole(s[1].value1 * 10);
        v[9] = Whole(s[0].value2), v[10] = Whole(s[1].value2);
        v[12] = Whole(s[0].value3), v[13] = Whole(s[1].value3);
    }
    v[4] = v[3] - v[7];
    runningSum += v[4];
    v[8] = runningSum;
    v[11] = v[9] - v[10];
    v[14] = v[12] - v[13];
    // The staffs swap places from one station to the next.
    bool odd = number % 2 == 1;
    // With k1 = 4687, v[9] = 1234 and v[12] = 5921, the check value is 4687 + 1234 - 5921 = 0.
    v[15] = (odd ? k1 : k2) + v[9] - v[12];
    v[16] = (odd ? k2 : k1) + v[10] - v[13];
    v[17] = v[15] - v[16];
    // Unequal constants shift v[14] by their difference, which is taken out towards v[11]. With
    // 4687 and 4787, v[11] = 300 and v[14] = 200, v[14] becomes 300 and the mean below is 300.
    if (run.K1 != run.K2)
        v[14] += v[11] > v[14] ? std::fabs(run.K1 - run.K2) : -std::fabs(run.K1 - run.K2);
    v[18] = (v[11] + v[14]) * 0.5;
    // signs[i] belongs to v[order[i]]. This step has to stay last, because the values lose their
    // sign here and the sums above need it; v[8], v[11] and v[14] keep theirs.
    const int order[6] = {4, 8, 16, 17, 18, 15};
    for (int i = 0; i < 6; ++i) {
        st.signs[i] = SignOf(v[order[i]]);
        v[order[i]] = std::fabs(v[order[i]]);
    }
    return st;
}

bool ConfirmLevelFieldBookPath(const std::string& path, const FieldBookMessages& messages) {
    return ConfirmFieldBookPath(path, "SZ0", "高程网", messages);
}

namespace {

// Keeps references to the book, the code table and the messages, so these must outlive it. The
// book's readingMethod and recordsPerStation must be set before Run.
class LevelWalk {
public:
    LevelWalk(std::vector<LevelRecord> records, LevelFieldBook& book, FieldBookVariant variant,
              const CLevelCodeTable& codes, const FieldBookMessages& messages)
        : m_records(std::move(records)),
          m_book(book),
          m_variant(variant),
          m_codes(codes),
          m_messages(messages) {}

    void Run() {
        // Each branch moves m_next on by at least one record, even when a group is incomplete, so
        // the loop ends.
        while (m_next < m_records.size()) {
            char code = m_records[m_next].code;
            if (code == '@') {
                StartRun();
            } else if (code == '#') {
                SkipHeaderBlock();
            } else if (m_book.runs.empty()) {
                // The file header's own records carry code '0'; anything
                // else before the first run belongs to no run.
                if (code != '0') ++m_skippedBeforeRun;
                ++m_next;
            } else {
                Station();
            }
        }
        if (m_skippedBeforeRun > 0)
            m_messages.Show(
                FormatText("文件%s中第一条水准路线之前的%d条观测记录不属于任何路线,"
                           "未列入手簿!",
                           m_book.path.c_str(), m_skippedBeforeRun));
    }

private:
    // The next count records, or nothing (after a message) when the file
    // ends or a run begins before all of them are there.
    std::optional<std::vector<LevelRecord>> Group(size_t count, bool runBlock) {
        std::vector<LevelRecord> group;
        size_t at = m_next;
        while (group.size() < count) {
            // The test for an empty group lets through the '@' that opens a run block itself. If a
            // later '@' cuts a station short, m_next is left on it and the new run starts
            // normally.
            if (at >= m_records.size() || (!group.empty() && m_records[at].code == '@')) {
                Incomplete(m_records[m_next].line, runBlock);
                m_next = at;
                return std::nullopt;
            }
            group.push_back(m_records[at++]);
        }
        m_next = at;
        return group;
    }

    void Incomplete(int line, bool runBlock) {
        m_messages.Show(FieldBookLineText(m_book.path, line,
                                          runBlock ? "开始的路线记录不全,该路线未列入手簿!"
                                                   : "开始的测站记录不全,该测站未列入手簿!"));
    }

    void SkipHeaderBlock() {
        // Bounds the skip to recordsPerStation + 50 records counting the '#' itself, 53 for method
        // 1. It ends earlier at an '@', which is left for StartRun.
        size_t limit = std::min(m_records.size(), m_next + m_book.recordsPerStation + 50);
        ++m_next;
        while (m_next < limit && m_records[m_next].code != '@') ++m_next;
    }

    void StartRun() {
        // A run opens with four records: start point and station count, end point and constants,
        // height difference and distances, then codes with date and times.
        auto group = Group(4, true);
        if (!group) return;
        const std::vector<LevelRecord>& r = *group;
        LevelRun run;
        run.line = r[0].line;
        run.startPoint = r[0].name;
        run.endPoint = r[1].name;
        run.codes = r[3].name;
        run.texts = m_codes.Lookup(run.codes, run.startPoint, run.endPoint);
        run.date = DecodeLevelRunDate(r[3].value1, r[3].value2, r[3].value3);
        run.stationsInSection = TruncatedInt(r[0].value3);
        run.routeLength = r[2].value2;
        run.accumulatedDistanceDifference = r[2].value3;
        if (m_book.readingMethod == 2) {
            // Keeps a constant stored a hair below a whole number from losing a unit: 4686.99996
            // becomes 4687 in the link program, while the main program's plain floor gives 4686.
            double nudge = m_variant == FieldBookVariant::LinkProgram ? 0.0001 : 0.0;
            run.K1 = std::floor(r[1].value1 + nudge);
            run.K2 = std::floor(r[1].value2 + nudge);
            run.sectionHeightDifference = r[2].value1 * 0.001;
        } else {
            run.K1 = r[1].value1;
            run.K2 = r[1].value2;
            run.sectionHeightDifference = r[2].value1 * 0.01;
        }
        run.endLine = r[3].line;
        // Added only once its block is complete, so Station always finds the run it belongs to at
        // the back.
        m_book.runs.push_back(std::move(run));
        m_runningSum = 0;
        m_number = 1;
    }

    void Station() {
        auto group = Group(size_t(m_book.recordsPerStation), false);
        if (!group) return;
        LevelRun& run = m_book.runs.back();
        LevelStation st =
            ReduceLevelStation(*group, m_book.readingMethod, run, m_number, m_runningSum);
        st.pageFlag = LevelPageFlag(m_number, run.stationsInSection, m_variant);
        st.sectionEnd = m_number == run.stationsInSection;
        run.endLine = group->back().line;
        run.stations.push_back(st);
        ++m_number;
    }

    std::vector<LevelRecord> m_records;
    LevelFieldBook& m_book;
    FieldBookVariant m_variant;
    const CLevelCodeTable& m_codes;
    const FieldBookMessages& m_messages;
    // The first record not yet consumed; Group moves it past what it took.
    size_t m_next = 0;
    int m_number = 1;
    double m_runningSum = 0;
    int m_skippedBeforeRun = 0;
};

}  // namespace

std::optional<LevelFieldBook> ReadLevelFieldBook(const std::string& path, FieldBookVariant variant,
                                                 const FieldBookMessages& messages) {
    std::vector<std::string> lines;
    if (!ReadFieldBookLines(path, lines, messages, kNotALevelRecord)) return std::nullopt;
    std::vector<LevelRecord> records;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Blank lines are skipped but still counted, so the line numbers in messages are those of
        // the file.
        if (IsBlankLine(lines[i])) continue;
        LevelRecord record;
        if (!ParseLevelRecord(lines[i], int(i) + 1, record)) {
            messages.Show(FieldBookLineText(path, int(i) + 1, kNotALevelRecord));
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    // The header takes two records, and records[1] is read below.
    if (records.size() < 2) {
        messages.Show(FormatText("文件%s中没有水准原始观测记录,不能生成手簿!", path.c_str()));
        return std::nullopt;
    }
    LevelFieldBook book;
    book.path = path;
    book.lineCount = int(lines.size());
    book.grade = TruncatedInt(std::floor(records[1].value3));
    // The main program raises a grade below 1 to 1, whereas the link program refuses the book.
    if (variant == FieldBookVariant::MainProgram && book.grade < 1) book.grade = 1;
    if (book.grade < 1 || book.grade > 5) {
        messages.Show(
            FormatText("文件%s的水准等级%d不在1至5之间,不能生成手簿!", path.c_str(), book.grade));
        return std::nullopt;
    }
    book.headerK1 = records[1].value1;
    book.headerK2 = records[1].value2;
    book.readingMethod = LevelReadingMethod(book.grade, book.headerK1, book.headerK2);
    book.recordsPerStation = book.readingMethod == 1 ? 3 : 2;
    // Opened only after the header has been accepted, so a refused book does not cause a code file
    // to be created beside it.
    CLevelCodeTable codes = CLevelCodeTable::Open(path, messages);
    book.cover = ReadLevelCover(path, messages);
    LevelWalk(std::move(records), book, variant, codes, messages).Run();
    return book;
}

}  // namespace vemo

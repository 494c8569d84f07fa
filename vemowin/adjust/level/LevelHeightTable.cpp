// The boxed height results table "<net>.GZB": one row per point named in the
// user's point information file "<net>.GIN" (name, stake type, remark), then
// the other points, fifteen rows to a page.
#include <vector>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/level/LevelFreeAdjust.h"
#include "vemowin/data/SplitString.h"

namespace {

constexpr int kRowsPerPage = 15;
const char* const kSeparator = "┠──────┼─────┼──────┼─────────────────┨\n";

// The title and column heads that open a page.
void WriteHeader(vemo::CTextWriter& file) {
    file.Printf("\n\n%s高程成果表\n\n\n", std::string(34, ' ').c_str());
    file.Write("┏━━━━━━┯━━━━━┯━━━━━━┯━━━━━━━━━━━━━━━━━┓\n");
    file.Write("┃            │          │  高    程  │                                  ┃\n");
    file.Write("┃ 点      名 │ 桩点类型 │            │          备          注          ┃\n");
    file.Write("┃            │          │   （米）   │                                  ┃\n");
}

// The rule and signature lines that close a page.
void WriteFooter(vemo::CTextWriter& file) {
    file.Write("┗━━━━━━┷━━━━━┷━━━━━━┷━━━━━━━━━━━━━━━━━┛\n");
    file.Write("\n\n");
    file.Write("测量单位：                               接收单位：\n\n");
    file.Write("        年    月    日                            年    月    日\n\n\n\f");
}

// Rows of the table with the page breaks.
class HeightTablePages {
public:
    explicit HeightTablePages(vemo::CTextWriter& file) : m_file(file) {}

    // Starts a page when the last one is full (or none was started).
    void BeginRow() {
        if (!m_newPage) return;
        WriteHeader(m_file);
        m_newPage = false;
        m_rows = 0;
    }
    void Row(const std::string& name, const std::string& type, double height,
             const std::string& remark) {
        m_file.Write(kSeparator);
        m_file.Printf("┃%12s│%10s│%12.4f│%34s┃\n", name.c_str(), type.c_str(), height,
                      remark.c_str());
        EndRow();
    }
    // Fills the last page with blank rows.
    void Finish() {
        if (m_rows >= kRowsPerPage) return;
        BeginRow();
        while (m_rows < kRowsPerPage) {
            m_file.Write(kSeparator);
            m_file.Printf("┃%12s│%10s│%12s│%34s┃\n", "", "", "", "");
            EndRow();
        }
    }

private:
    void EndRow() {
        if (++m_rows < kRowsPerPage) return;
        WriteFooter(m_file);
        m_newPage = true;
    }

    vemo::CTextWriter& m_file;
    bool m_newPage = true;
    int m_rows = 0;
};

}  // namespace

void CLevelFreeAdjust::WriteHeightTable() {
    std::string ginPath = vemo::FindFileAnyCase(m_files.Path(".GIN"));
    if (!vemo::FileExists(ginPath)) {
        vemo::ShowMessage("高程点信息文件不存在，将不自动形成高程信息表!", vemo::kAppTitle,
                          vemo::MsgIcon::Warning);
        return;
    }
    vemo::CTextReader gin;
    vemo::CTextWriter table;
    const bool read = gin.Open(ginPath);
    if (gin.BadLine()) {
        vemo::ShowMessage(vemo::FormatText("高程点信息文件第%d行格式错!", gin.BadLine()),
                          vemo::kAppTitle, vemo::MsgIcon::Warning);
        return;
    }
    if (!read || !table.Open(m_files.Path(".GZB"))) {
        vemo::ShowMessage("打开高程点信息文件出错！", vemo::kAppTitle, vemo::MsgIcon::Warning);
        return;
    }
    std::vector<char> used(static_cast<size_t>(m_free.m_nPoint), 0);
    HeightTablePages pages(table);
    std::string raw;
    std::vector<std::string> words;
    while (gin.ReadDataLine(raw)) {
        if (SplitString(raw, words, ' ') < 3) {
            vemo::ShowMessage(vemo::FormatText("高程点信息文件第%d行格式错!", gin.LineNumber()),
                              vemo::kAppTitle, vemo::MsgIcon::Warning);
            table.Discard();  // no half-made table under the result's name
            return;
        }
        pages.BeginRow();
        std::string name = vemo::ToUpperAscii(words[0]);
        int p = 0;
        while (p < m_free.m_nPoint && m_free.m_strNames[p] != name) ++p;
        if (p == m_free.m_nPoint) {
            vemo::ShowMessage(vemo::FormatText("信息文件中第%d行点名%s在高程网中不存在!",
                                               gin.LineNumber(), name.c_str()),
                              vemo::kAppTitle, vemo::MsgIcon::Warning);
            continue;
        }
        used[p] = 1;
        pages.Row(name, words[1], m_free.m_dHeight[p], words[2]);
    }
    for (int p = 0; p < m_free.m_nPoint; ++p) {
        if (used[p]) continue;
        pages.BeginRow();
        pages.Row(m_free.m_strNames[p], "", m_free.m_dHeight[p], "");
    }
    pages.Finish();
    if (table.Close()) return;
    WriteFileError(table, [] {
        vemo::ShowMessage("打开高程点信息文件出错！", vemo::kAppTitle, vemo::MsgIcon::Warning);
    });
}

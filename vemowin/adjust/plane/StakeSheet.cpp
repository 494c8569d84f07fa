// The stake handover sheet "<net>.JZB": pages of fifteen control points with
// their adjusted coordinates, first the stakes the user listed in "<net>.PIN"
// (name, stake type, remark), then every other point of the network.
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneFileInput.h"

namespace {

// Writes the handover sheet as a framed text table, page by page. WriteStakeHandoverSheet opens
// both files and lets WriteListedStakes print the listed stakes, marking each found point in a
// vector; the points left unmarked follow. Both passes feed one CStakeSheet, which opens a page
// when a row needs it and closes it when it is full. Finish must come last, so that the final page
// gets its blank rows and footer.
constexpr int kRowsPerPage = 15;

void SheetMessage(const std::string& text) {
    vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Warning);
}

// Tracks whether a page is open and how many rows it has. The writer is held by reference and must
// outlive the sheet; opening and closing it is left to the caller.
class CStakeSheet {
public:
    explicit CStakeSheet(vemo::CTextWriter& out) : m_out(out) {}

    void Row(const std::string& name, const std::string& type, double x, double y,
             const std::string& remark) {
        BeginRow();
        m_out.Printf("┃%12s│%10s│%12.4f│%12.4f│%22s┃\n", name.c_str(), type.c_str(), x, y,
                     remark.c_str());
        EndRow();
    }
    // Opens a page when the previous one is full (or none was begun).
    void EnsurePage() {
        if (!m_pageOpen) Header();
    }
    // Fills a begun page with blank rows and closes it.
    void Finish() {
        // Ends because the row that fills the page makes EndRow close it. A page with 4 rows gets
        // 11 blank ones; a last page that is already full, or a sheet never begun, gets none.
        while (m_pageOpen) {
            BeginRow();
            m_out.Printf("┃%12s│%10s│%12s│%12s│%22s┃\n", "", "", "", "", "");
            EndRow();
        }
    }

private:
    // Draws the rule above the row, since the page header ends without one.
    void BeginRow() {
        EnsurePage();
        m_out.Write("┠──────┼─────┼──────┼──────┼───────────┨\n");
    }
    void EndRow() {
        // The count is not reset here but in Header, when the next page opens.
        if (++m_rows == kRowsPerPage) Footer();
    }
    void Header() {
        m_out.Printf("\n\n%s资料、桩点交接签认单\n\n", std::string(30, ' ').c_str());
        m_out.Write(
            "┏━━━━━━┯━━━━━┯━━━━━━━━━━━━━┯━━━━━━━━━━━┓\n"
            "┃            │ 桩     点│  坐                  标  │                      ┃\n"
            "┃            │          ├──────┬──────┤                      ┃\n"
            "┃ 点      名 │          │    X       │     Y      │   备          注     ┃\n"
            "┃            │ 类     型│  （米）    │   （米）   │                      ┃\n");
        m_pageOpen = true;
        m_rows = 0;
    }
    // Closes the page with a form feed; the next page opens only when another row or EnsurePage
    // asks for it.
    void Footer() {
        m_out.Write(
            "┗━━━━━━┷━━━━━┷━━━━━━┷━━━━━━┷━━━━━━━━━━━┛\n"
            "重要说明：⒈表列桩点，请妥善保护。在使用控制点（砼包铁芯）测设中线或引伸导线时，\n"
            "            必须以原测精度进行检测，确认桩点无误和无位移时，方可引用其成果。\n"
            "          ⒉利用控制点测设施工中线时，一次应测设不少于三个中线点，对放样出的中\n"
            "            线点应置镜检测其点间的几何关系是否正确，确认无误后方可用于施工。\n"
            "          ⒊为便于施工，测设之中线点（桩点类型一般为木桩钉小钉），只供短期施工\n"
            "            用，不得作长距离定向。\n\n"
            "测量单位：                               接收单位：\n\n"
            "        年    月    日                            年    月    日\n\n\n\f");
        m_pageOpen = false;
    }

    vemo::CTextWriter& m_out;
    bool m_pageOpen = false;
    int m_rows = 0;
};

// The listed stakes; false when a line lacks its three fields (the sheet then
// ends where it stands).
bool WriteListedStakes(const CPlaneRecord& record, vemo::CTextReader& pin, CStakeSheet& sheet,
                       std::vector<char>& listed) {
    std::string line;
    while (pin.ReadDataLine(line)) {
        const auto f = BlankFields(line);
        // Stake name, type and remark are all required; further fields are ignored.
        if (f.size() < 3) {
            SheetMessage(vemo::FormatText("交桩点信息文件第%d行格式错!", pin.LineNumber()));
            return false;
        }
        // Comes before the name lookup, so a well-formed line opens a page even if its point is
        // then not found.
        sheet.EnsurePage();
        // Upper-cased before the lookup, so a12 in the file is searched as A12.
        const std::string name = vemo::ToUpperAscii(f[0]);
        const int p = FindPlanePoint(record, name);
        if (p < 0) {
            SheetMessage(vemo::FormatText("信息文件中第%d行点名%s在控制网中不存在!",
                                          pin.LineNumber(), name.c_str()));
            // An unknown name costs only its own line, unlike a line with too few fields, which
            // stops the reading.
            continue;
        }
        // Keeps the point out of the second pass. A stake listed twice still gets two rows,
        // because the mark is not consulted here.
        listed[p] = 1;
        sheet.Row(name, f[1], record.m_dX[p], record.m_dY[p], f[2]);
    }
    return true;
}

}  // namespace

void CPlaneAdjust::WriteStakeHandoverSheet() {
    const std::string base = m_files.Path("");
    const std::string pinPath = vemo::FindFileAnyCase(base + ".PIN");
    if (!vemo::FileExists(pinPath)) {
        SheetMessage("交桩点信息文件不存在，将不自动形成交桩表!");
        return;
    }
    vemo::CTextReader pin;
    vemo::CTextWriter out;
    const bool read = pin.Open(pinPath);
    // Tested before the result of Open, so that a malformed line is reported by its number and not
    // as a general open error.
    if (pin.BadLine()) {
        SheetMessage(vemo::FormatText("交桩点信息文件第%d行格式错!", pin.BadLine()));
        return;
    }
    if (!read || !out.Open(base + ".JZB")) {
        SheetMessage("打开交桩点文件出错！");
        return;
    }
    CStakeSheet sheet(out);
    std::vector<char> listed(m_record.m_nPoint, 0);
    // When a listed line is malformed, the remaining points and the closing of the page are both
    // skipped.
    if (WriteListedStakes(m_record, pin, sheet, listed)) {
        for (int p = 0; p < m_record.m_nPoint; ++p)
            if (!listed[p])
                sheet.Row(m_record.m_strNames[p], "", m_record.m_dX[p], m_record.m_dY[p], "");
        sheet.Finish();
    }
    // Reached after a full sheet and after one cut short alike, so the output is closed on both
    // paths.
    if (out.Close()) return;
    WriteFileError(out, [] { SheetMessage("打开交桩点文件出错！"); });
}

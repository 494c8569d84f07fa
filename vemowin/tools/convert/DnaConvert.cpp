/*
 * Sums the set-ups of DNA raw files into levelling lines and writes them to one .IN1 file.
 * ConvertDnaFiles checks the request, opens the output and has ReadRawFiles pass the text to
 * DnaLines, which keeps the current line's sums from one call to the next. The output is put in
 * place only if something was written; every earlier return drops it.
 */
#include "vemowin/tools/convert/DnaConvert.h"

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/convert/ConvertOutput.h"

namespace vemo {
namespace {

// The levelling line being summed and where it began, for the notes.
struct DnaLine {
    std::string start, end;
    double heightDifference = 0.0;  // metres
    double distance = 0.0;          // metres
    // Zero marks a line that has nothing to write yet.
    int setups = 0;
    std::string file;
    int line = 0;
};

// Collects one levelling line at a time from text fed to it in file order. It keeps references to
// the request, the output and the notes, so all three must outlive it.
class DnaLines {
public:
    DnaLines(const RawConvertRequest& request, COutputFile& out, CConvertNotes& notes)
        : m_request(request), m_out(out), m_notes(notes) {}

    // Upper-casing first lets the tags match in any case and also puts the point names in upper
    // case. STARTPT is tested before RESULTS, so a text line with both starts a new levelling
    // line. A RESULTS line with fewer than four fields adds nothing to the sums.
    void Line(const std::string& file, int number, const std::string& text) {
        std::vector<std::string> fields;
        const std::string upper = ToUpperAscii(text);
        if (!IsBlankLine(upper)) {
            SplitString(upper, fields, ',');
            if (upper.find("STARTPT") != std::string::npos)
                StartPoint(fields, file, number);
            else if (upper.find("RESULTS") != std::string::npos && fields.size() >= 4)
                Results(fields, file, number);
        }
        // The line before a set-up's results names the point it reached;
        // a blank line names none.
        m_previous = std::move(fields);
    }
    // A line with set-ups ends with its file; one without any runs on into
    // the next file.
    void FileEnd() {
        if (m_line.setups != 0) Finish();
        m_previous.clear();
    }
    int Written() const { return m_written; }

private:
    void StartPoint(const std::vector<std::string>& fields, const std::string& file, int number) {
        // The line in progress has to be written before m_line is reset below, or its sums would
        // be lost. A STARTPT without a name field still ends that line but begins no new one.
        if (m_collecting) Finish();
        if (fields.size() < 2) return;
        m_line = DnaLine{};
        m_line.start = fields[1];
        m_line.file = file;
        m_line.line = number;
        m_collecting = true;
    }
    void Results(const std::vector<std::string>& fields, const std::string& file, int number) {
        // Results that come before a start point belong to no line and are ignored.
        if (!m_collecting) return;
        m_line.heightDifference += RawNumber(fields[1], file, number);
        m_line.distance += RawNumber(fields[3], file, number);
        ++m_line.setups;
        // Each set-up overwrites the end point, so the last one remains. If the previous text line
        // has fewer than four fields, the point already held is kept.
        if (m_previous.size() >= 4) m_line.end = m_previous[0];
    }
    // Writes the line when it has set-ups and an end point; a line without a
    // set-up is no observation, one without an end point is noted.
    void Finish() {
        m_collecting = false;
        if (m_line.setups == 0) return;
        if (m_line.end.empty()) {
            m_notes.Add(FormatText("文件'%s'第%d行开始的水准路线没有终点，未转换。",
                                   m_line.file.c_str(), m_line.line));
            return;
        }
        // Heights stay in metres but the distance is written in kilometres: 1250 m is printed as
        // 1.250.
        const double km = m_line.distance * 0.001;
        if (m_request.weightBySetups)
            m_out.Printf("%15s, %15s, %11.6f, %11.3f, %5d\n", m_line.start.c_str(),
                         m_line.end.c_str(), m_line.heightDifference, km, m_line.setups);
        else
            m_out.Printf("%15s, %15s, %11.6f, %11.3f\n", m_line.start.c_str(), m_line.end.c_str(),
                         m_line.heightDifference, km);
        ++m_written;
    }

    const RawConvertRequest& m_request;
    COutputFile& m_out;
    CConvertNotes& m_notes;
    DnaLine m_line;
    bool m_collecting = false;
    std::vector<std::string> m_previous;
    int m_written = 0;
};

}  // namespace

std::string DnaOutputName(const std::string& typed) {
    // "a.in1" is kept and "a.txt" becomes "a.txt.IN1". The length test comes first because on a
    // shorter name size() - 4 would wrap round and substr would throw.
    const bool hasExtension =
        typed.size() >= 4 && ToUpperAscii(typed.substr(typed.size() - 4)) == ".IN1";
    return hasExtension ? typed : typed + ".IN1";
}

std::vector<std::string> ConvertDnaFiles(Progress& progress, const RawConvertRequest& request) {
    if (request.outputName.empty()) {
        ShowMessage("转换后的IN1文件名不能为空!", kDnaCaption);
        return {};
    }
    if (request.files.empty()) {
        ShowMessage("没有选择DNA原始观测值文件\n请选择原始文件后再转换!", kDnaCaption);
        return {};
    }
    const std::string outPath = OutputFolder(request) + DnaOutputName(request.outputName);
    COutputFile out;
    if (!OpenOutput(out, outPath)) return {};
    out.Write("//*******************************************\n");
    out.Write("//     请用已知高程数据替换该注释内容      \n");
    out.Write("//*******************************************\n\n\n");
    CConvertNotes notes;
    // One collector serves all the files, since a line without set-ups may continue in the next
    // file.
    DnaLines lines(request, out, notes);
    if (!ReadRawFiles(
            progress, kDnaCaption, request, notes,
            [&lines](const std::string& file, int number, const std::string& text) {
                lines.Line(file, number, text);
            },
            [&lines] { lines.FileEnd(); }))
        return {};
    // Returning before CloseOutputs drops the output, which so far holds only the heading.
    if (lines.Written() == 0) {
        ShowMessage(FormatText("所选文件中没有完整的水准路线，文件'%s'未形成!", outPath.c_str()),
                    kDnaCaption, MsgIcon::Warning);
        return {};
    }
    if (!CloseOutputs({&out})) return {};
    ShowMessage(FormatText("转换文件'%s'已形成\n请编辑加入起算高程点数据", outPath.c_str()),
                kDnaCaption);
    return {outPath};
}

}  // namespace vemo

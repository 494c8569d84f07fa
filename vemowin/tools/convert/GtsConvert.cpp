/*
 * Gathers one station at a time in memory and writes it out as soon as the next station line or
 * the end of the file shows it is complete. ConvertGtsFiles opens both outputs and hands each raw
 * line to a GtsStations object through ReadRawFiles. The lines fill a list of targets with their
 * readings, and Finish reduces each target and writes to both files. Nothing can be written
 * earlier, because a target's value is the mean of readings that may be spread over the whole
 * station block.
 */
#include "vemowin/tools/convert/GtsConvert.h"

#include <cmath>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/convert/ConvertOutput.h"
#include "vemowin/tools/convert/ConvertParams.h"

namespace vemo {
namespace {

// The station being read and its targets.
class GtsStations {
public:
    GtsStations(COutputFile& in2, COutputFile& in1, CConvertNotes& notes)
        : m_in2(in2), m_in1(in1), m_notes(notes) {}

    // Works on upper-cased text with commas turned to blanks, so names that differ only in case
    // count as the same point. Lines with fewer than four fields are skipped, which keeps the
    // accesses up to fields[3] within range.
    void Line(const std::string& file, int number, const std::string& text) {
        if (IsBlankLine(text)) return;
        std::vector<std::string> fields;
        if (SplitString(CommasToBlanks(ToUpperAscii(text)), fields, ' ') < 4) return;
        if (fields[0].find("STN") != std::string::npos) {
            // Must run before the name and instrument height are replaced, since the targets still
            // held belong to the previous station.
            Finish();
            m_station = fields[1];
            m_instrumentHeight = RawNumber(fields[2], file, number);
            m_inStation = true;
        } else if (!m_inStation) {
            // Everything before the first station is passed over.
        } else if (fields[0] == "SS") {
            Target(fields[1], RawNumber(fields[2], file, number));
        } else {
            // A reading needs a target to belong to.
            if (m_current < 0) throw RawLineError{file, number};
            // The first field of a reading line is not examined: whatever is neither a station nor
            // an SS line counts as a reading.
            m_targets[m_current].observations.push_back({RawNumber(fields[1], file, number),
                                                         RawNumber(fields[2], file, number),
                                                         RawNumber(fields[3], file, number)});
        }
    }
    // A station's block ends with its file.
    void FileEnd() {
        // After this, lines at the head of the next file are passed over until its first station
        // line, instead of being added to the last station here.
        Finish();
        m_inStation = false;
    }
    int Written() const { return m_written; }

private:
    // A name sighted again within the station returns to its existing entry, so its later readings
    // join the same mean; the height from its first SS line stays in force. The current target is
    // kept as an index because push_back may move the elements.
    void Target(const std::string& name, double height) {
        for (size_t t = 0; t < m_targets.size(); ++t) {
            if (m_targets[t].name != name) continue;
            m_current = static_cast<int>(t);
            return;
        }
        m_targets.push_back(CGtsTarget{name, height, {}});
        m_current = static_cast<int>(m_targets.size()) - 1;
    }
    // Ends with no targets and no current one, so a repeated call writes nothing and a reading
    // that precedes the next SS line is rejected.
    void Finish() {
        bool stationWritten = false;
        for (const CGtsTarget& target : m_targets) {
            GtsReduced r;
            if (!ReduceGtsTarget(target, r)) {
                m_notes.Add(FormatText("测站%s的目标%s没有观测值，未转换。", m_station.c_str(),
                                       target.name.c_str()));
                continue;
            }
            // The name waits for the first target that has readings, so a station without any
            // leaves no lone heading in the plane file.
            if (!stationWritten) m_in2.Printf("%s\n", m_station.c_str());
            stationWritten = true;
            const double alpha = r.verticalAngle * PI / 180.0;
            const double horizontal = r.slope * std::cos(alpha);
            // With slope 100 m, vertical angle 30°, instrument height 1.5 m and target height 1.6
            // m, the horizontal distance is 86.603 m and dh is 50 + 1.5 - 1.6 = 49.9 m.
            const double dh = r.slope * std::sin(alpha) + m_instrumentHeight - target.height;
            m_in2.Printf("%s, L, %.5f\n", target.name.c_str(),
                         RadianToDms(r.direction * PI / 180.0));
            m_in2.Printf("%s, S, %.3f\n", target.name.c_str(), horizontal);
            // The levelling file takes the distance in kilometres: 86.603 m is written as 0.087.
            m_in1.Printf("%s, %s, %.4f, %.3f\n", m_station.c_str(), target.name.c_str(), dh,
                         horizontal * 0.001);
            ++m_written;
        }
        m_targets.clear();
        m_current = -1;
    }

    COutputFile& m_in2;
    COutputFile& m_in1;
    CConvertNotes& m_notes;
    bool m_inStation = false;
    std::string m_station;
    double m_instrumentHeight = 0.0;
    std::vector<CGtsTarget> m_targets;
    int m_current = -1;
    int m_written = 0;
};

// The middle text has to bring its own line end.
void WriteComment(COutputFile& out, const char* middle) {
    out.Write("//*******************************************\n");
    out.Write(middle);
    out.Write("//*******************************************\n\n\n");
}

}  // namespace

std::string GtsOutputBase(const std::string& folder, const std::string& typed) {
    return folder + StripFileExtension(typed);
}

std::vector<std::string> ConvertGtsFiles(Progress& progress, const RawConvertRequest& request) {
    if (request.outputName.empty()) {
        ShowMessage("转换后的IN2文件名不能为空!", kGtsCaption);
        return {};
    }
    if (request.files.empty()) {
        ShowMessage("没有选择GTS原始观测值文件\n请选择原始文件后再转换!", kGtsCaption);
        return {};
    }
    const std::string base = GtsOutputBase(OutputFolder(request), request.outputName);
    const std::string in2Path = base + ".in2", in1Path = base + ".in1";
    COutputFile in2, in1;
    if (!OpenOutput(in2, in2Path) || !OpenOutput(in1, in1Path)) return {};
    WriteComment(in2, "//     请用已知起算数据替换该注释内容      \n");
    WriteComment(in1, "//     请用已知起高程数据替换该注释内容      \n");
    CConvertNotes notes;
    GtsStations stations(in2, in1, notes);
    // A false result needs no message here, as ReadRawFiles has already named the bad line.
    if (!ReadRawFiles(
            progress, kGtsCaption, request, notes,
            [&stations](const std::string& file, int number, const std::string& text) {
                stations.Line(file, number, text);
            },
            [&stations] { stations.FileEnd(); }))
        return {};
    // Counts targets written, not lines read, so files holding only stations without readings end
    // here too.
    if (stations.Written() == 0) {
        ShowMessage("所选文件中没有可转换的观测值!", kGtsCaption, MsgIcon::Warning);
        return {};
    }
    if (!CloseOutputs({&in2, &in1})) return {};
    ShowMessage(FormatText("转换文件'%s'和'%s'已形成\n请编辑加入起算高程点数据", in2Path.c_str(),
                           in1Path.c_str()),
                "TOPCON文件格式转换");
    return {in2Path, in1Path};
}

}  // namespace vemo

// The levelling raw file (.SZ0): every group header opens a section of three
// lines, the header (from-point, set-ups), the to-point line (its unit) and
// the line of the height difference and length.
#include <cmath>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/convert/ConvertOutput.h"
#include "vemowin/tools/convert/FieldBookConvert.h"

namespace vemo {
namespace {

// Lines of one section: the header and the two lines after it.
inline constexpr size_t kSectionLines = 3;

}  // namespace

std::vector<std::string> ConvertFieldBookLevelData(Progress& progress, const std::string& rawPath,
                                                   const std::string& base) {
    std::vector<std::string> lines;
    if (!ReadRawFile(rawPath, lines)) return {};
    GetPathFromFileName(rawPath, strDataPath);
    const std::string outPath = base + ".in1";
    COutputFile out;
    if (!OpenOutput(out, outPath)) return {};

    ProgressScope scope(progress, "正在进行数据转换", 0, static_cast<int>(lines.size()));
    int sections = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        scope.Advance(static_cast<int>(i));
        if (lines[i].empty() || lines[i].front() != kGroupHeaderCode) continue;
        FieldBookRecord section[kSectionLines];
        for (size_t k = 0; k < kSectionLines; ++k) {
            // A section cut off by the end of the file is an error, not a
            // section quietly dropped.
            const size_t line = i + k;
            if (line < lines.size() && ParseFieldBookRecord(lines[line], section[k])) continue;
            ShowMessage(RawLineErrorText(static_cast<int>(line) + 1), kAppTitle, MsgIcon::Warning);
            return {};
        }
        // A unit value whose whole part is above 3 gives the height difference
        // in millimetres, otherwise in centimetres. Both values are truncated
        // as doubles: a garbled field far outside the int range is still
        // compared and written as the number it is.
        const double unit = std::trunc(section[1].value3) > 3.0 ? 1000.0 : 100.0;
        const double setups = std::trunc(section[0].value3) + 0.0;  // -0 is written as 0
        out.Printf("%s, %s, %.5f, %.5f, %.0f\n", ToUpperAscii(section[0].name).c_str(),
                   ToUpperAscii(section[1].name).c_str(), section[2].value1 / unit,
                   section[2].value2 * 0.001, setups);
        ++sections;
        i += kSectionLines - 1;
    }
    if (sections == 0) {
        ReportNothingConverted(rawPath);
        return {};
    }
    if (!CloseOutputs({&out})) return {};
    ShowMessage(FormatText("水准网转换完毕请编辑文件:\n%s加入已知高程数据", outPath.c_str()),
                kAppTitle);
    return {outPath};
}

}  // namespace vemo

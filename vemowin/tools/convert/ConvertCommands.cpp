/*
 * Turns what the conversion dialogs hold into calls on the converters and hands back their lists
 * of files to show. The two field-book commands go on only when CheckDataFile accepts the raw
 * file, and the slope command asks for its file first. The DNA and GTS commands pack the chosen
 * files and the output name into one request. An empty list tells the caller that there is nothing
 * to show.
 */
#include "vemowin/tools/convert/ConvertCommands.h"

#include "vemowin/data/DataFile.h"
#include "vemowin/tools/convert/DnaConvert.h"
#include "vemowin/tools/convert/FieldBookConvert.h"
#include "vemowin/tools/convert/GtsConvert.h"
#include "vemowin/tools/convert/SlopeFileConvert.h"

namespace vemo {
namespace {

RawConvertRequest Request(const CRawFileChoice& choice, const std::string& outputName) {
    RawConvertRequest request;
    request.folder = choice.m_strFolder;
    request.outputName = outputName;
    request.files = choice.m_listChosen;
    return request;
}

}  // namespace

std::vector<std::string> RunConvertFieldBook(Progress& progress, const CConvertParams& params) {
    if (!CheckDataFile(params.m_strRawFile)) return {};
    return ConvertFieldBookData(progress, params.m_strRawFile, params.m_strOutputName,
                                params.m_dEdmConstant, params.m_dEdmScale);
}

std::vector<std::string> RunConvertFieldBookLevel(Progress& progress,
                                                  const CConvertParams& params) {
    if (!CheckDataFile(params.m_strRawFile)) return {};
    // The distance meter's constant and scale stay behind, since the levelling output has no
    // precision line to hold them.
    return ConvertFieldBookLevelData(progress, params.m_strRawFile, params.m_strOutputName);
}

std::vector<std::string> RunReduceSlope(Progress& progress) {
    std::string path;
    if (!ChooseDataFile("", "输入斜距原始观测文件 VEMO-PLORIN", {"斜距原始观测文件(*.SV)", "*.SV"},
                        path))
        return {};
    return ReduceSlopeDistances(progress, path);
}

std::vector<std::string> RunDnaConvert(Progress& progress, const CRawFileChoice& choice,
                                       const std::string& outputName, bool weightBySetups) {
    RawConvertRequest request = Request(choice, outputName);
    // Makes the converter add the number of set-ups as a fifth column; the GTS command leaves the
    // field as the request initialises it.
    request.weightBySetups = weightBySetups;
    return ConvertDnaFiles(progress, request);
}

std::vector<std::string> RunGtsConvert(Progress& progress, const CRawFileChoice& choice,
                                       const std::string& outputName) {
    return ConvertGtsFiles(progress, Request(choice, outputName));
}

}  // namespace vemo

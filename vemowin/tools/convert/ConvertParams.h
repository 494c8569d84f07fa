// What the field-book conversion's parameter dialog holds and checks, without
// the window: the raw file, the output path without extension and, for the
// plane conversion, the distance meter's constant and scale errors.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vemo {

class CConvertParams {
public:
    // mode 0 plane (.PG0), 1 levelling (.SZ0).
    explicit CConvertParams(int mode) : m_nMode(mode) {}

    int m_nMode;
    double m_dEdmConstant = 0.0;  // millimetres
    double m_dEdmScale = 0.0;     // ppm
    std::string m_strRawFile;
    std::string m_strOutputName;  // path without extension

    std::string Title() const;
    std::string BrowseTitle() const { return "输入手簿原始观测值文件 VEMO-PLORIN"; }
    std::vector<FileFilter> BrowseFilters() const;
    // The open dialog from the data folder; true when a file was chosen.
    bool Browse();
    // The output field got the focus: with a raw file, the output becomes its
    // path without extension and the data folder its folder.
    void OnSetFocusOutputName();
    // False, after the message, without a raw file; otherwise makes the
    // output a full path and drops the extension of its file name.
    bool OnOK();
};

// The path without the extension of its file name (a dot in a folder name
// stays, and so does a leading dot of the file name).
std::string StripFileExtension(const std::string& path);

}  // namespace vemo

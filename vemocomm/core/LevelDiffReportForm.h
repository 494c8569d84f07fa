// What the height-difference table dialog holds and does, apart from its
// window: the input file, the table file, the project name and the grade,
// browsing for the input, proposing the table file, and checking on OK.
#pragma once

#include <string>

namespace vemo::comm {

class CLevelDiffReportForm {
public:
    std::string m_strInputFile;   // the .IN1
    std::string m_strReportFile;  // the table
    std::string m_strProject;
    std::string m_strGrade;

    // The open dialog for the .IN1 in the data folder; true when a file was chosen.
    bool OnBrowse();
    // The table file box got the focus: proposes "<input folder><title>.txt"
    // and makes the input's folder the data folder. Nothing without an input.
    void OnSetFocusReportFile();
    // True when the dialog may close: an input is named and the table would
    // not overwrite it. Proposes the table file when none is named.
    bool OnOK();
};

}  // namespace vemo::comm

// A levelling observation file (.IN1) through the link program's
// height-difference table.
#include "fuzz/FuzzTarget.h"
#include "vemocomm/core/LevelDiffReportForm.h"
#include "vemocomm/core/LevelDiffTable.h"

VEMO_FUZZ_TARGET(link_level_table) {
    vemo::comm::CLevelDiffReportForm form;
    form.m_strInputFile = workspace.WriteInput("net.IN1", input);
    form.m_strProject = "工程";
    form.m_strGrade = "二等";
    form.OnSetFocusReportFile();
    vemo::comm::CLevelDiffTable().CreateReport(form);
}

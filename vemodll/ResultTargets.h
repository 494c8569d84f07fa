// What a run checks about the files it will write before it computes.
#pragma once

#include <string>
#include <vector>

#include "vemodll/VemoDll.h"

// False, after saying whose it is, when one of the result files a run will
// write once it has computed is a file no new file of this program's may
// take the place of: another user's, or of a group the user is not in
// (ForeignFileText of FileAttributes.h). The run's report is checked when it
// is opened (CTextWriter::Open); these are the files that go with it.
VEMODLL_API bool ResultsMayReplace(const std::vector<std::string>& paths);

// Choosing the data file of a command: the file given, or the one the user
// picks in the open dialog. The choice becomes the current data set.
#pragma once

#include <functional>
#include <string>

#include "platform/Platform.h"
#include "platform/Settings.h"

// The program's say before a command reads the data file path and writes its
// results beside it (such as settling unsaved edits to those files in an
// editor); false when the command is not to run. Without a check installed
// every file may be read.
using DataFileCheck = std::function<bool(const std::string& path)>;
void SetDataFileCheck(DataFileCheck check);
bool CheckDataFile(const std::string& path);

// Takes path as the data file, or asks for one with the dialog's title and
// file type (all files are offered too) when it is empty. The chosen file is
// made absolute, since every result file is named from it and must not depend
// on the current directory; it sets strDataPath and strNetName, and its
// folder starts the next dialog. The folder is kept in the profile under
// section (the adjustment commands' own by default) and key "Recent Data
// Path". False, with nothing changed, when the user cancels, here or at the
// check (CheckDataFile).
bool ChooseDataFile(const char* path, const std::string& title, const vemo::FileFilter& type,
                    std::string& chosen, const char* section = vemo::profile::kAdjustOption);

// Choosing the data file of a command: the file given, or the one the user
// picks in the open dialog. The choice becomes the current data set.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/Settings.h"

// Takes path as the data file, or asks for one with the dialog's title and
// file type (all files are offered too) when it is empty. The chosen file is
// made absolute, since every result file is named from it and must not depend
// on the current directory; it sets strDataPath and strNetName, and its
// folder starts the next dialog. The folder is kept in the profile under
// section (the adjustment commands' own by default) and key "Recent Data
// Path". False, with nothing changed, when the user cancels.
bool ChooseDataFile(const char* path, const std::string& title, const vemo::FileFilter& type,
                    std::string& chosen, const char* section = vemo::profile::kAdjustOption);

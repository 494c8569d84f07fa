// Saved files handed to the desktop's programs through Qt, asking the
// desktop first whether it has a program for the file's type.
#pragma once

#include "platform/DocumentHandOver.h"

namespace vemo {

class CQtDesktopOpener : public IDesktopOpener {
public:
    bool OpenWithDesktop(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace vemo

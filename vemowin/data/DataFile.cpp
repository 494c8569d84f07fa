/*
 * Settles which data file a command works on, from a given path or the open dialog, and makes it
 * the current data set. An installed callback can veto the file before anything is stored.
 */
#include "vemowin/data/DataFile.h"

#include <filesystem>

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "vemowin/data/Read.h"

namespace {
// A function-local static is constructed on first use, so a check can be installed even during
// static initialisation elsewhere.
DataFileCheck& InstalledCheck() {
    static DataFileCheck check;
    return check;
}
}  // namespace

void SetDataFileCheck(DataFileCheck check) {
    InstalledCheck() = std::move(check);
}

bool CheckDataFile(const std::string& path) {
    // An empty std::function throws when called, so it is tested first and counts as consent.
    return !InstalledCheck() || InstalledCheck()(path);
}

bool ChooseDataFile(const char* path, const std::string& title, const vemo::FileFilter& type,
                    std::string& chosen, const char* section) {
    using namespace vemo::profile;
    std::string file = path ? path : "";
    if (file.empty()) {
        std::string start =
            vemo::AppProfile().GetProfileString(section, kRecentDataPath, vemo::CurrentFolder());
        auto picked =
            vemo::Platform().OpenFileDialog(title, {type, {"所有文件(*.*)", "*.*"}}, start);
        if (!picked || picked->empty()) return false;
        file = *picked;
    }
    if (std::filesystem::path(file).is_relative()) file = std::filesystem::absolute(file).string();
    // The check must precede the assignments below, or a refusal would still switch the data set.
    if (!CheckDataFile(file)) return false;
    chosen = file;
    strDataPath = vemo::DirectoryOf(file);
    strNetName = vemo::TitleOf(file);
    vemo::AppProfile().WriteProfileString(section, kRecentDataPath, strDataPath);
    return true;
}

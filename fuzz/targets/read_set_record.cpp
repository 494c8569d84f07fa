// The text of a result set's record, as the next writer in a folder reads it
// back (MembersOfRecord): whatever the file holds, a record taken names only
// plain names in its folder and the set's own hidden files, and is the very
// text the set wrote for those members, so nothing in it went unread or was
// read twice.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/SetRecord.h"

namespace {

// Whether path is a plain name in folder, or empty where a name may be none.
bool InFolder(const std::string& path, const std::string& folder, bool mayBeNone) {
    if (path.empty()) return mayBeNone;
    if (path.compare(0, folder.size(), folder) != 0) return false;
    const std::string name = path.substr(folder.size());
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

VEMO_FUZZ_TARGET(read_set_record) {
    const std::string& folder = workspace.Folder();
    const std::optional<vemo::SetMembers> members = vemo::MembersOfRecord(input, folder);
    if (!members) return;
    for (const vemo::SetMember& m : *members) {
        const auto own = [&folder](const std::string& path, std::string_view suffix) {
            return path.empty() || vemo::IsOwnName(path.substr(folder.size()), suffix);
        };
        if (!InFolder(m.path, folder, false) || !InFolder(m.tempPath, folder, true) ||
            !InFolder(m.backupPath, folder, true) || !own(m.tempPath, vemo::kTempSuffix) ||
            !own(m.backupPath, vemo::kSetAsideSuffix)) {
            std::fprintf(stderr, "a record names a file that is not its set's: %s\n",
                         m.path.c_str());
            std::abort();
        }
    }
    if (vemo::RecordText(*members) != input) {
        std::fprintf(stderr, "a record taken is not the text its members write\n");
        std::abort();
    }
}

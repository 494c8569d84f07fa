// The sets the result-set tests put in place: a previous set in a folder, a
// run that writes a new one, the two ways the previous members are set
// aside, and what the folder shows once the next writer has been there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"

namespace setcases {

using Files = std::map<std::string, std::string>;

// Every file of the folder dir (ending in '/') by name, with its bytes.
inline Files FilesOf(const std::string& dir) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

struct SetCase {
    const char* what;
    std::vector<std::string> previous;  // the members that stand before the run
    std::vector<std::string> written;   // the members the run writes
    std::vector<std::string> absent;    // the members it has none of
};

inline const SetCase kSetCases[] = {
    {"every member replaced",
     {"net.ou2", "net.cor", "net.map"},
     {"net.ou2", "net.cor", "net.map"},
     {}},
    {"a member where none stood", {"net.ou2", "net.cor"}, {"net.ou2", "net.cor", "net.map"}, {}},
    {"a report alone", {"net.ou2", "net.cor", "net.map"}, {"net.ou2"}, {"net.cor", "net.map"}},
};

inline std::string Previous(const std::string& name) {
    return "previous " + name + "\r\n";
}

inline Files Before(const SetCase& c) {
    Files files;
    for (const std::string& name : c.previous) files[name] = Previous(name);
    return files;
}

inline Files After(const SetCase& c) {
    Files files;
    for (const std::string& name : c.written) files[name] = "written " + name + "\r\n";
    return files;
}

inline void PutFiles(const std::string& dir, const Files& files) {
    for (const auto& [name, bytes] : files) std::ofstream(dir + name, std::ios::binary) << bytes;
}

// The run: writes the case's set into dir; true when it went in place.
inline bool RunSet(const SetCase& c, const std::string& dir) {
    vemo::CResultSet results;
    for (const std::string& name : c.absent) results.AddAbsent(dir + name);
    for (const std::string& name : c.written) {
        vemo::CTextWriter w;
        if (!w.Open(dir + name)) return false;
        w.Write("written " + name + "\n");
        if (!results.Add(w)) return false;
    }
    return results.PutInPlace();
}

// The next writer in the folder (an editor's save, say) puts it right; what
// the folder shows then, without the writer's own file.
inline Files AfterTheNextWriter(const std::string& dir) {
    vemo::CTextWriter next;
    EXPECT_TRUE(next.Open(dir + "notes.txt"));
    next.Write("notes\n");
    EXPECT_TRUE(next.Close());
    Files files = FilesOf(dir);
    EXPECT_EQ(files["notes.txt"], "notes\r\n");
    files.erase("notes.txt");
    return files;
}

// The next writer has been in dir, after a run of c that either went in
// (placed) or ended somewhere on the way: the folder shows the whole new
// set, or the whole previous one, and nothing needed saying.
inline void ExpectOneWholeSetAfterTheNextWriter(const SetCase& c, const std::string& dir,
                                                bool placed) {
    vemo::FakePlatform fake;
    const Files files = AfterTheNextWriter(dir);
    if (placed) {
        EXPECT_EQ(files, After(c));
    } else {
        EXPECT_TRUE(files == Before(c) || files == After(c)) << testing::PrintToString(files);
    }
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

// The names in dir that end in suffix (".vemo-set", ".vemo-old", ".vemo-tmp").
inline std::vector<std::string> NamesEndingIn(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().ends_with(suffix))
            names.push_back(entry.path().string());
    return names;
}

// The files of the runs' own in dir ending in one of suffixes that are out of
// view: no name of the folder's own stands for the same file.
inline std::vector<std::string> OutOfView(const std::string& dir,
                                          std::initializer_list<const char*> suffixes = {
                                              ".vemo-old", ".vemo-tmp"}) {
    std::vector<std::string> hidden;
    for (const char* suffix : suffixes)
        for (const std::string& path : NamesEndingIn(dir, suffix)) {
            bool inView = false;
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                inView = inView || (entry.path().filename().string()[0] != '.' &&
                                    std::filesystem::equivalent(entry.path(), path));
            if (!inView) hidden.push_back(path);
        }
    return hidden;
}

// How the previous members are set aside: by a second name (the file stays
// in view until replaced), or by a rename, as on a file system without hard
// links (FAT, exFAT, some shares). Set while it lives.
enum class SetAside { kByLink, kByRename };

class ScopedSetAside {
public:
    explicit ScopedSetAside(SetAside way) {
        vemo::SetNoHardLinksForTests(way == SetAside::kByRename);
    }
    ~ScopedSetAside() { vemo::SetNoHardLinksForTests(false); }
    ScopedSetAside(const ScopedSetAside&) = delete;
    ScopedSetAside& operator=(const ScopedSetAside&) = delete;
};

inline const char* NameOf(SetAside way) {
    return way == SetAside::kByLink ? "set aside by a second name" : "set aside by a rename";
}

}  // namespace setcases

// The temporary files writers write beside their targets ("<target>.vemo-tmp"
// until put in place), and the sweep of those a killed run left behind. A
// live writer holds an advisory lock (flock) on its temporary file from
// creating it until it is renamed or removed; the system drops the lock when
// the process ends however it ends, so a temporary file nobody holds is one
// no writer will finish.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

inline constexpr std::string_view kTempSuffix = ".vemo-tmp";

// The temporary file a writer of target writes.
std::string TempPathFor(const std::string& target);

// Takes the writer's lock on the open temporary file fd (fails quietly where
// the file system has no locks: the age rule of the sweep still applies).
void LockTempFile(int fd);

// Removes the temporary files of folder (ending in "/"; "" for the working
// folder) that no writer holds and that have not changed for a minute:
// regular files whose names end in ".vemo-tmp", in that folder only. The
// minute covers the moment between a writer creating its file and locking it.
void RemoveStaleTempFiles(const std::string& folder);

}  // namespace vemo

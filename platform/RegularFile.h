// Opening a file the user named for reading. Only a regular file (or a
// symbolic link to one) is read: a named pipe would stop the program until
// someone wrote to it, a device such as /dev/zero never ends, and a folder
// holds no text.
#pragma once

#include <string>

namespace vemo {

// A descriptor open for reading (close-on-exec, blocking reads) on the
// regular file path names; -1 when it cannot be opened or is no regular file.
// The file is looked at through the descriptor itself, so what is read is
// what was looked at, and opening never waits on a pipe.
int OpenRegularFile(const std::string& path);

// True when something stands at path that is no regular file (a named pipe,
// a device, a folder, or a link to one), so that a message says so instead
// of saying that the file does not exist.
bool IsNoRegularFile(const std::string& path);

// "<path>不是普通文件", for the message of the file's purpose to go on from.
std::string NoRegularFileText(const std::string& path);

}  // namespace vemo

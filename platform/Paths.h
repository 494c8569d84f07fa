// File names and folders. Paths use '/'; a directory string ends in '/'.
#pragma once

#include <string>

namespace vemo {

// Directory part of a path, ending in '/'; empty when the path has none.
std::string DirectoryOf(const std::string& path);
// A folder as the user names it: without the '/' that ends it.
std::string FolderName(const std::string& folder);
// File name without directory and without its last extension.
std::string TitleOf(const std::string& path);
// Extension without the dot ("IN2"); empty when none.
std::string ExtensionOf(const std::string& path);
// Absolute, canonical form (symbolic links resolved where the file exists);
// used to compare paths exactly.
std::string CanonicalPath(const std::string& path);
bool FileExists(const std::string& path);

// Finds "dir/title.ext" whatever the case of the extension; returns the path
// that exists, or the path as given when none does.
std::string FindFileAnyCase(const std::string& path);

// $XDG_CONFIG_HOME (default ~/.config) + "/VEMO Win/", created when missing.
std::string ConfigFolder();
// $XDG_DATA_HOME (default ~/.local/share) + "/VEMO Win/", created when missing.
std::string UserDataFolder();
// The running executable's folder, ending in '/'.
std::string LaunchedFolder();
// The process's current directory, ending in '/'.
std::string CurrentFolder();

}  // namespace vemo

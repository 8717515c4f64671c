// Where the program and the user's folders are.
#pragma once

#include <string>

namespace paths {

// Directory of the running program file.
std::string ProgramDir();
// The user's configuration folder ($XDG_CONFIG_HOME when absolute, else ~/.config).
std::string ConfigHome();
// The user's folder for state kept between runs ($XDG_STATE_HOME when
// absolute, else ~/.local/state).
std::string StateHome();
// The desktop's documents folder as the program's window side finds it (Qt
// reads the user's user-dirs.dirs); given at start, before the settings are
// read. The core has no reader of its own.
void SetDesktopDocumentsDir(std::string folder);
// The user's documents folder: $XDG_DOCUMENTS_DIR when absolute, else the
// desktop's documents folder when it exists, else ~/Documents when it
// exists, else ~.
std::string DocumentsDir();
// The data directory used when the settings name none: documents + "/Kestrin".
std::string DefaultDataPath();
// A data directory held the program's way: no trailing slash, the root as "".
std::string NormalizeDataPath(std::string path);
// A file in the data directory: DataPath + "/" + name.
std::string DataFile(const std::string& dataPath, const std::string& name);

// The folder holding `path`: its name up to the last slash, "/" for a file at
// the top, "." for a bare name.
std::string DirectoryOf(const std::string& path);

// True when the folder holding `path` is `folder` or lies below it, links
// followed; false when either cannot be found.
bool InFolder(const std::string& path, const std::string& folder);

// A file-system name (bytes of the locale, UTF-8) for a message in code page
// 932; a character that code page 932 cannot hold shows as "〓".
std::string ForMessage(const std::string& path);

} // namespace paths

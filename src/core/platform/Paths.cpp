// The program's own directory and the user's folders on a Linux desktop.
#include "core/platform/Paths.h"

#include "core/platform/Cp932.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace paths {
namespace {

// Empty until SetDesktopDocumentsDir is called, and DocumentsDir passes over it while it is.
std::string g_desktopDocuments;

// An unset variable and one set to nothing both come back as "", so the callers test only for
// emptiness.
std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeDir() {
    std::string home = EnvText("HOME");
    if (!home.empty())
        return home;
    // The entry lives in storage that the C library uses again; the return copies pw_dir into a
    // string before another lookup can overwrite it.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // Bytes from 0xF8 up also get here and count as 1, since no UTF-8 sequence starts with them.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute name with links resolved; empty when it cannot be found.
std::string Resolved(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free once it is
    // copied.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string name(resolved);
    std::free(resolved);
    return name;
}

} // namespace

std::string ProgramDir() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return ".";
    const std::string program(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : program.substr(0, slash);
}

std::string ConfigHome() {
    const std::string config = EnvText("XDG_CONFIG_HOME");
    return !config.empty() && config[0] == '/' ? config : HomeDir() + "/.config";
}

std::string StateHome() {
    const std::string state = EnvText("XDG_STATE_HOME");
    return !state.empty() && state[0] == '/' ? state : HomeDir() + "/.local/state";
}

void SetDesktopDocumentsDir(std::string folder) {
    g_desktopDocuments = std::move(folder);
}

std::string DocumentsDir() {
    const std::string documents = EnvText("XDG_DOCUMENTS_DIR");
    if (!documents.empty() && documents[0] == '/')
        return documents;
    // Checked at each call: a folder that is gone by then gives way to the home folder.
    if (!g_desktopDocuments.empty() && IsDirectory(g_desktopDocuments))
        return g_desktopDocuments;
    const std::string home = HomeDir();
    return IsDirectory(home + "/Documents") ? home + "/Documents" : home;
}

std::string DefaultDataPath() {
    // Normalizing first turns a documents folder of "/" into "", so the result is "/Kestrin" and
    // not "//Kestrin".
    return NormalizeDataPath(DocumentsDir()) + "/Kestrin";
}

std::string NormalizeDataPath(std::string path) {
    // Every trailing slash goes: "/data//" becomes "/data" and "/" becomes "", to which DataFile
    // can still add "/" and the name.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string DataFile(const std::string& dataPath, const std::string& name) {
    return dataPath + "/" + name;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool InFolder(const std::string& path, const std::string& folder) {
    // A link is judged by the file it leads to.
    const std::string target = Resolved(path);
    // A file that does not exist yet has no target; its folder is resolved instead, so a path
    // about to be created can be judged too.
    const std::string inner = Resolved(DirectoryOf(target.empty() ? path : target));
    const std::string outer = Resolved(folder);
    if (inner.empty() || outer.empty())
        return false;
    // The character after the prefix must be a slash: for "/data", "/data/a" is below it and
    // "/database" is not. The root is tested apart because its own slash already ends the prefix.
    return inner == outer || outer == "/" ||
           (inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/');
}

std::string ForMessage(const std::string& path) {
    if (auto whole = cp932::FromUtf8(path))
        return *whole;
    std::string shown;
    for (std::size_t i = 0; i < path.size();) {
        // The minimum keeps a sequence cut off by the end of the name inside the string. The
        // length is at least 1, so the loop moves on even over stray bytes.
        const std::size_t length =
            std::min(Utf8Length(static_cast<unsigned char>(path[i])), path.size() - i);
        const auto one = cp932::FromUtf8(std::string_view(path).substr(i, length));
        shown += one ? *one : Sj("〓");
        i += length;
    }
    return shown;
}

} // namespace paths

// An INI file with the rules of the Windows profile functions: code page 932
// and CR LF, section and key names compared without regard to case, blanks
// around a value trimmed, a value in matching quotes unquoted, values read up
// to 1023 bytes, a line starting with ";" a comment, the default returned
// without its trailing blanks. Writing a key changes that one line in place
// and keeps every other line; a missing section or key is appended. Each write
// replaces the file atomically (creating its folder when missing); a failed
// write raises EWriteError naming the file. Only a regular file of at most
// 1 MiB is read; any other reads as empty and is never written over.
#pragma once

#include <cstddef>
#include <span>
#include <string>

constexpr std::size_t kMaxIniFileBytes = std::size_t{1} << 20;

struct TIniEntry {
    std::string section;
    std::string key;
    std::string value;
};

class TIniFile final {
  public:
    explicit TIniFile(std::string path);

    const std::string& FileName() const { return m_path; }
    // Why the file exists but cannot be read (code page 932): not a regular
    // file, larger than kMaxIniFileBytes, or the system's reason. Empty when
    // it can be read or does not exist.
    std::string ReadProblem() const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // The keys written in order, as that many WriteString calls would write
    // them, with the file replaced once: all of them land or none.
    void WriteStrings(std::span<const TIniEntry> entries);

  private:
    std::string m_path;
};

// The settings file: Kestrin.INI beside the program file when one exists there,
// otherwise $XDG_CONFIG_HOME/kestrin/Kestrin.INI (default ~/.config/kestrin).
std::string SettingsFilePath();

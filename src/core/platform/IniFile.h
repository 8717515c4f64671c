// An INI file with the rules of the Windows profile functions: code page 932
// and CR LF, section and key names compared without regard to case, blanks
// around a value trimmed, a value in matching quotes unquoted, values read up
// to 1023 bytes, a line starting with ";" a comment, the default returned
// without its trailing blanks. The file is read once, at the first read of the
// object; a write reads it afresh and keeps what it wrote. Writing a key
// changes that one line in place and keeps every other line; a missing section
// or key is appended (see IniEncoding for a file in UTF-8). Each write
// replaces the file atomically (creating its folder when missing); a failed
// write raises EWriteError naming the file. Only a regular file of at most
// 1 MiB is read; any other reads as empty and is never written over.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the bytes of a settings file are written. A file that someone saved as
// UTF-8 (with or without a byte-order mark) is read converted to code page
// 932; the next write rewrites it whole in code page 932 with CR LF. One with
// a character that code page 932 cannot hold is read with "？" in its place
// and never written, so that nothing of it is lost.
enum class IniEncoding { Cp932, Utf8, Utf8NotConvertible };

constexpr std::size_t kMaxIniFileBytes = std::size_t{1} << 20;

struct TIniEntry {
    std::string section;
    std::string key;
    std::string value;
};

class TIniFile final {
  public:
    // One line of the file.
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n" or "" for a last line without one
    };

    explicit TIniFile(std::string path);

    const std::string& FileName() const { return m_path; }
    IniEncoding Encoding() const;
    // Why the file exists but cannot be read (code page 932): not a regular
    // file, larger than kMaxIniFileBytes, or the system's reason. Empty when
    // it can be read or does not exist.
    std::string ReadProblem() const;
    // Whether the file was there when it was read; a missing one (or a path
    // through a file where a folder should be) reads as empty.
    bool Exists() const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // The keys written in order, as that many WriteString calls would write
    // them, with the file replaced once: all of them land or none.
    void WriteStrings(std::span<const TIniEntry> entries);

  private:
    // The file as read: its lines, or why it could not be read.
    struct Contents {
        std::vector<Line> lines;
        std::string problem;
        IniEncoding encoding = IniEncoding::Cp932;
        bool found = true;
    };
    const Contents& Read() const;

    std::string m_path;
    mutable std::optional<Contents> m_read; // at the first read
};

// The settings file: Kestrin.INI beside the program file when one exists there,
// otherwise $XDG_CONFIG_HOME/kestrin/Kestrin.INI (default ~/.config/kestrin).
std::string SettingsFilePath();

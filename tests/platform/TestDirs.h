// Temporary directories and environment changes that undo themselves.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// Owns a fresh directory and removes it with its contents at the end of its life. Copying is off
// because two owners would remove the same one.
class TTempDir final {
  public:
    TTempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestrin-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern needs a writable buffer.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TTempDir() {
        // With an error code remove_all reports failures without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

// Keeps only the pointer to the name, so that string must outlive the object. Nested overrides
// undo themselves in reverse order.
class TEnvOverride final {
  public:
    // Sets `name` to `value`, or removes it when `value` is empty.
    TEnvOverride(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~TEnvOverride() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    TEnvOverride(const TEnvOverride&) = delete;
    TEnvOverride& operator=(const TEnvOverride&) = delete;

  private:
    const char* m_name;
    // Empty when the variable was unset, which differs from set to "".
    std::optional<std::string> m_old;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

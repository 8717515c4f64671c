// Temporary directories, environment changes that undo themselves, and whole
// files read and written as bytes, for the tests with and without windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A temporary directory for one test, removed with everything in it.
class TempDir final {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

class TEnvOverride final {
  public:
    // Sets `name` to `value`, or removes it when `value` is empty.
    TEnvOverride(const char* name, std::optional<std::string> value);
    ~TEnvOverride();
    TEnvOverride(const TEnvOverride&) = delete;
    TEnvOverride& operator=(const TEnvOverride&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The whole file, or nothing when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The names of the entries of the folder `dir`, sorted.
std::vector<std::string> FileNames(const std::string& dir);

// The mark of the running copy: an flock on "Norda.lock" in $XDG_RUNTIME_DIR
// (else the temporary directory, with the user id in the name), or, when that
// folder cannot be used, in a fallback folder (the settings file's). Taken
// atomically; the kernel releases it when the process ends.
#pragma once

#include <string>

class TInstanceLock final {
  public:
    // `fallbackDir` (created when missing) holds the mark when the first
    // folder cannot; empty for none.
    explicit TInstanceLock(const std::string& name, const std::string& fallbackDir = {});
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False when another process holds the mark (or it could not be made).
    bool Acquired() const { return m_fd >= 0; }
    // The errno when no folder could hold the lock file for another reason
    // than a running copy; 0 otherwise.
    int Error() const { return m_error; }
    // The lock file taken, or the last one tried.
    const std::string& Path() const { return m_path; }

  private:
    // Tries the lock file `path`; true when the question is settled (taken,
    // or held by another process), false when this folder cannot be used.
    bool TryLock(const std::string& path);

    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};

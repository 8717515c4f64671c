// The mark of the running copy: an flock on "Norda.lock" in $XDG_RUNTIME_DIR
// (else the temporary directory, with the user id in the name). Taken
// atomically; the kernel releases it when the process ends.
#pragma once

#include <string>

class TInstanceLock final {
  public:
    explicit TInstanceLock(const std::string& name);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False when another process holds the mark (or it could not be made).
    bool Acquired() const { return m_fd >= 0; }
    // The errno when the lock file could not be opened or locked for another
    // reason than a running copy; 0 otherwise.
    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};

// An open file descriptor, closed when it goes out of scope (a negative one,
// from a failed open, is not closed).
#pragma once

#include <unistd.h>

class TFileDescriptor final {
  public:
    explicit TFileDescriptor(int fd) : m_fd(fd) {}
    ~TFileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

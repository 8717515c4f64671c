// Fault tables over the file layer: the steps one operation goes through, and
// a seam that fails the Nth of them with an errno fitting the step.
#pragma once

#include "core/platform/AtomicFile.h"

#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline int FaultFor(const std::string& step) {
    static const std::map<std::string, int> errors{
        {"check", EACCES}, {"open", EROFS}, {"write", ENOSPC}, {"fsync", EIO},
        {"link", EIO},     {"rename", EIO}, {"unlink", EIO},   {"dirsync", EIO}};
    const auto found = errors.find(step);
    return found == errors.end() ? EIO : found->second;
}

// The steps `operation` takes when nothing fails.
inline std::vector<std::string> RecordSteps(const std::function<void()>& operation) {
    std::vector<std::string> steps;
    atomicfile::SetFaultHook([&](const char* step) {
        steps.emplace_back(step);
        return 0;
    });
    operation();
    atomicfile::SetFaultHook(nullptr);
    return steps;
}

// From now on the `n`th step (from 1) fails, once.
inline void FailStep(std::size_t n) {
    atomicfile::SetFaultHook([n, count = std::size_t{0}](const char* step) mutable {
        return ++count == n ? FaultFor(step) : 0;
    });
}

// Runs `operation` in a child process that is ended before its `n`th step
// (from 1) as a kill would end it: no clean-up, no unwinding. A step past the
// last lets it run to its end. Returns whether the child ended as planned.
inline bool KillBeforeStep(std::size_t n, const std::function<void()>& operation) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        atomicfile::SetFaultHook([n, count = std::size_t{0}](const char*) mutable {
            if (++count == n)
                ::_exit(0);
            return 0;
        });
        operation();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `operation` in a child process that stops before the first step `at`
// picks, while `whilePaused` runs here (as another process would meanwhile),
// and then goes on to its end. Returns whether the child stopped there and
// ended well.
inline bool PauseAtStep(const std::function<bool(const char* step)>& at,
                        const std::function<void()>& operation,
                        const std::function<void()>& whilePaused) {
    int stopped[2];
    int resume[2];
    if (::pipe(stopped) != 0)
        return false;
    if (::pipe(resume) != 0) {
        ::close(stopped[0]);
        ::close(stopped[1]);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        atomicfile::SetFaultHook([&, paused = false](const char* step) mutable {
            if (!paused && at(step)) {
                paused = true;
                char byte = 0;
                if (::write(stopped[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1)
                    ::_exit(1);
            }
            return 0;
        });
        operation();
        ::_exit(0);
    }
    ::close(stopped[1]);
    ::close(resume[0]);
    char byte = 0;
    const bool paused = pid > 0 && ::read(stopped[0], &byte, 1) == 1;
    if (paused)
        whilePaused();
    const bool resumed = paused && ::write(resume[1], &byte, 1) == 1;
    ::close(stopped[0]);
    ::close(resume[1]);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && resumed && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Picks the `n`th step (from 1).
inline std::function<bool(const char*)> NthStep(std::size_t n) {
    return [n, count = std::size_t{0}](const char*) mutable { return ++count == n; };
}

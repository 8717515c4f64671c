// Fault tables over the file layer: the steps one operation goes through, and
// a seam that fails the Nth of them with an errno fitting the step.
#pragma once

#include "platform/AtomicFile.h"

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

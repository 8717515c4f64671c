#include "platform/InstanceLock.h"

#include "TestFiles.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kName = "NordaTest";

// Runs `child` in a forked process and returns its exit status.
template <typename Child> int InChildProcess(Child child) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

enum ChildResult { kRefused = 10, kAcquired = 11, kFailed = 12 };

int TryLockInChild() {
    return InChildProcess([] {
        const TInstanceLock lock(kName);
        if (lock.Acquired())
            return kAcquired;
        return lock.Error() == 0 ? kRefused : kFailed;
    });
}

class InstanceLock : public testing::Test {
  protected:
    TempDir m_runtime;
    TEnvOverride m_env{"XDG_RUNTIME_DIR", m_runtime.Path()};
};

TEST_F(InstanceLock, SecondProcessIsRefusedWhileTheFirstRuns) {
    {
        const TInstanceLock lock(kName);
        ASSERT_TRUE(lock.Acquired());
        EXPECT_EQ(lock.Path(), m_runtime.File("NordaTest.lock"));
        EXPECT_EQ(TryLockInChild(), kRefused);
    }
    EXPECT_EQ(TryLockInChild(), kAcquired);
}

TEST_F(InstanceLock, MarkGoesWithTheProcessThatHeldIt) {
    // The child takes the mark and ends without releasing it.
    const int status = InChildProcess([] {
        auto* lock = new TInstanceLock(kName);
        return lock->Acquired() ? kAcquired : kFailed;
    });
    ASSERT_EQ(status, kAcquired);
    const TInstanceLock lock(kName);
    EXPECT_TRUE(lock.Acquired());
}

TEST_F(InstanceLock, PlantedLinkIsNotFollowed) {
    const std::string target = m_runtime.File("victim");
    ASSERT_EQ(::symlink(target.c_str(), m_runtime.File("NordaTest.lock").c_str()), 0);
    const TInstanceLock lock(kName);
    EXPECT_FALSE(lock.Acquired());
    EXPECT_EQ(lock.Error(), ELOOP);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(InstanceLockPath, WithoutRuntimeDirTheTemporaryDirWithTheUserId) {
    TempDir tmp;
    TEnvOverride runtime("XDG_RUNTIME_DIR", std::nullopt);
    TEnvOverride tmpdir("TMPDIR", tmp.Path());
    const TInstanceLock lock(kName);
    EXPECT_TRUE(lock.Acquired());
    EXPECT_EQ(lock.Path(), tmp.File("NordaTest-" + std::to_string(::getuid()) + ".lock"));
}

} // namespace

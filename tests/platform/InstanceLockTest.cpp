#include "core/platform/InstanceLock.h"

#include "TestFiles.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kName = "NordaTest";

// Runs `child` in a forked process and returns its exit status.
template <typename Child> int InChildProcess(Child child) {
    const pid_t pid = ::fork();
    // Returning here would let the child carry on with the parent's test run and remove its
    // temporary folders; exit would run the copied exit handlers and flush copied buffers.
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which matches no ChildResult.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The values keep clear of 0 and 1, so an ordinary exit status is not taken for a result.
enum ChildResult { kRefused = 10, kAcquired = 11, kFailed = 12 };

int TryLockInChild(const std::string& fallbackDir = {}) {
    return InChildProcess([&fallbackDir] {
        // A local of the lambda, so it is destroyed before _exit receives the result.
        const TInstanceLock lock(kName, fallbackDir);
        if (lock.Acquired())
            return kAcquired;
        // Error() of 0 without the lock means that another process holds it; other values are
        // errno codes.
        return lock.Error() == 0 ? kRefused : kFailed;
    });
}

class InstanceLock : public testing::Test {
  protected:
    // Declared before m_env, so the variable is restored before the folder goes.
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
        // Never deleted, so no destructor runs and only the end of the process can free the mark.
        auto* lock = new TInstanceLock(kName);
        return lock->Acquired() ? kAcquired : kFailed;
    });
    ASSERT_EQ(status, kAcquired);
    const TInstanceLock lock(kName);
    EXPECT_TRUE(lock.Acquired());
}

TEST_F(InstanceLock, PlantedLinkIsNotFollowed) {
    const std::string target = m_runtime.File("victim");
    // The link dangles: an open that followed it and created the file would leave "victim" behind,
    // which the last check looks for.
    ASSERT_EQ(::symlink(target.c_str(), m_runtime.File("NordaTest.lock").c_str()), 0);
    const TInstanceLock lock(kName);
    EXPECT_FALSE(lock.Acquired());
    EXPECT_EQ(lock.Error(), ELOOP);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A runtime folder that cannot hold the lock file: missing (any user), or
// read-only (only an ordinary user sees it so; root writes there anyway).
class UnusableRuntimeDir : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // The parameter is a char pointer; the std::string makes this compare contents, not
        // addresses.
        if (GetParam() == std::string("read-only")) {
            if (::geteuid() == 0)
                GTEST_SKIP() << "root writes into a read-only folder; run as an ordinary user";
            ASSERT_EQ(::chmod(m_runtime.Path().c_str(), 0555), 0);
            m_env.emplace("XDG_RUNTIME_DIR", m_runtime.Path());
        } else {
            m_env.emplace("XDG_RUNTIME_DIR", m_runtime.File("gone"));
        }
    }
    // Runs after a skipped SetUp too. Write permission must be back before TempDir removes the
    // folder's contents.
    void TearDown() override { ::chmod(m_runtime.Path().c_str(), 0700); }

    TempDir m_runtime;
    TempDir m_settings;
    std::optional<TEnvOverride> m_env;
};

TEST_P(UnusableRuntimeDir, LockGoesBesideTheSettingsFile) {
    // This folder does not exist yet, so the lock has to create it.
    const std::string fallback = m_settings.File("kestrin");
    {
        const TInstanceLock lock(kName, fallback);
        ASSERT_TRUE(lock.Acquired()) << lock.Error();
        EXPECT_EQ(lock.Path(), fallback + "/NordaTest.lock");
        EXPECT_EQ(TryLockInChild(fallback), kRefused);
    }
    EXPECT_EQ(TryLockInChild(fallback), kAcquired);
}

TEST_P(UnusableRuntimeDir, WithNoUsableFolderTheProgramRunsUnprotected) {
    WriteBytes(m_settings.File("file"), ""); // a folder below a file cannot be made
    const TInstanceLock lock(kName, m_settings.File("file") + "/kestrin");
    EXPECT_FALSE(lock.Acquired());
    // ENOTDIR comes from the fallback folder, so the error of the last attempt is the one
    // reported.
    EXPECT_EQ(lock.Error(), ENOTDIR);
}

INSTANTIATE_TEST_SUITE_P(InstanceLock, UnusableRuntimeDir, testing::Values("missing", "read-only"));

// A lock file already in a read-only runtime folder still serves, so a copy
// that took it there and one started later agree on the mark.
TEST(InstanceLockReadOnly, ExistingLockFileInReadOnlyFolderIsUsed) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder; run as an ordinary user";
    TempDir runtime;
    TempDir settings;
    WriteBytes(runtime.File("NordaTest.lock"), "");
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0555), 0);
    const TEnvOverride env("XDG_RUNTIME_DIR", runtime.Path());
    {
        const TInstanceLock lock(kName, settings.File("kestrin"));
        EXPECT_TRUE(lock.Acquired());
        EXPECT_EQ(lock.Path(), runtime.File("NordaTest.lock"));
        // The child has the fallback too, and would report kAcquired if it went there.
        EXPECT_EQ(TryLockInChild(settings.File("kestrin")), kRefused);
    }
    ::chmod(runtime.Path().c_str(), 0700);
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

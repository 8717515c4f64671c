// The real program ended by SIGTERM or SIGHUP (a logout, a shutdown, a closed
// terminal): it exits, and a document with typed changes is in the recovery
// file, byte for byte its data file image. The program runs on the offscreen
// platform with a home of its own; a small library loaded into it types the
// text through Qt's key events.
#include "TestFiles.h"

#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct EndCase {
    const char* name;
    int signalNumber;
    const char* typed; // UTF-8; empty: the document stays unchanged
};

void PrintTo(const EndCase& end, std::ostream* out) {
    *out << end.name;
}

// Waits for `done` for at most `limit`; a busy machine may start slowly.
template <typename Done> bool WaitFor(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class EndSignal : public testing::TestWithParam<EndCase> {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(m_home.File(".config/kestrin"));
        std::filesystem::create_directories(m_home.File("Documents"));
        std::filesystem::create_directories(m_home.File("run"));
        ::chmod(m_home.File("run").c_str(), 0700);
        // A company name, so that no first-run notice comes up.
        WriteBytes(m_home.File(".config/kestrin/Kestrin.INI"), "[Option]\r\nMeisyo=Kestrin\r\n");
    }

    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts the program with the text to type; false when it did not come up.
    bool Start(const std::string& typed) {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("HOME", m_home.Path().c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", m_home.File(".config").c_str(), 1);
            ::setenv("XDG_STATE_HOME", m_home.File("state").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", m_home.File("run").c_str(), 1);
            ::setenv("XDG_DOCUMENTS_DIR", m_home.File("Documents").c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("LD_PRELOAD", KESTRIN_TYPE_HELPER, 1);
            // Under AddressSanitizer the preloaded library comes before its runtime.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            ::setenv("KESTRIN_TEST_FIELD", "Atena1", 1);
            ::setenv("KESTRIN_TEST_TYPE", typed.c_str(), 1);
            ::setenv("KESTRIN_TEST_READY", ReadyFile().c_str(), 1);
            ::execl(KESTRIN_PROGRAM, KESTRIN_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return m_pid > 0 &&
               WaitFor([this] { return std::filesystem::exists(ReadyFile()) || Ended(); }, 60s) &&
               !Ended();
    }

    // True once the program has ended; its wait status is then m_status.
    bool Ended() {
        if (m_pid <= 0)
            return true;
        if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid)
            return false;
        m_pid = 0;
        return true;
    }

    std::string ReadyFile() const { return m_home.File("typed"); }
    std::string RecoveryFile() const { return m_home.File("state/kestrin/recovery/RECOVERY.DAT"); }

    TempDir m_home;
    pid_t m_pid = 0;
    int m_status = 0;
};

TEST_P(EndSignal, ProgramEndsAndKeepsTheTypedDocument) {
    const EndCase& end = GetParam();
    ASSERT_TRUE(Start(end.typed)) << "the program did not come up (wait status " << m_status << ")";
    ASSERT_EQ(::kill(m_pid, end.signalNumber), 0);
    ASSERT_TRUE(WaitFor([this] { return Ended(); }, 60s)) << "the program still runs";
    ASSERT_TRUE(WIFEXITED(m_status)) << "wait status " << m_status;
    EXPECT_EQ(WEXITSTATUS(m_status), 128 + end.signalNumber);

    if (!*end.typed) {
        EXPECT_FALSE(std::filesystem::exists(RecoveryFile()));
        return;
    }
    TDocument expected;
    expected.ClearDocument();
    expected.Doc.Head.Atena1 = *cp932::FromUtf8(end.typed);
    const std::string kept = ReadBytes(RecoveryFile());
    EXPECT_EQ(kept.size(), 2400u);
    EXPECT_EQ(kept, datafile::BuildImage(expected).bytes);
}

INSTANTIATE_TEST_SUITE_P(Program, EndSignal,
                         testing::Values(EndCase{"SIGTERM", SIGTERM, "株式会社　山田商店 ABC"},
                                         EndCase{"SIGHUP", SIGHUP, "有限会社　鈴木"},
                                         EndCase{"SIGTERM_unchanged", SIGTERM, ""}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

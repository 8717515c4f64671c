// kestrin --import-data-directory, --export-data-directory and
// --export-history against the server the PostgreSQL tier starts, each run as
// its own process in a home of its own: a data directory goes to the server
// and comes back byte for byte, a server that holds anything is refused, the
// history comes out as CSV, and none of it loads the widgets or printing.
#include "FilledDataDirectory.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string err;
};

class DataDirectoryCommand : public testing::Test {
  protected:
    void SetUp() override {
        if (!m_server.connection)
            GTEST_SKIP() << m_server.skipped;
        m_source.Fill();
    }

    // Runs the program with `arguments`, KESTRIN_DATABASE naming the test's
    // server; `extra` adds "NAME=value" entries to its environment.
    Outcome Kestrin(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& extra = {}) {
        std::vector<std::string> env{"HOME=" + m_home.Path(),
                                     "XDG_CONFIG_HOME=" + m_home.File("config"),
                                     "KESTRIN_DATABASE=" + m_server.database.setting};
        for (const char* name : {"PATH", "PGPASSFILE", "TMPDIR"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{KESTRIN_BINARY};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : args)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        const std::string errFile = m_home.File("stderr");
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            ::chdir(m_home.Path().c_str());
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(errFile)};
    }

    TOpenTestDatabase m_server{kTestDatabases[1]}; // the PostgreSQL row
    TFilledDataDirectory m_source;
    TempDir m_home;
};

TEST_F(DataDirectoryCommand, FilesGoToTheServerAndComeBackByteForByte) {
    const Outcome imported = Kestrin({"--import-data-directory", m_source.Path()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const Outcome exported = Kestrin({"--export-data-directory", "back"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const auto source = FilesBelow(m_source.Path());
    EXPECT_EQ(source.size(), 7u);
    EXPECT_EQ(FilesBelow(m_home.File("back")), source);
}

TEST_F(DataDirectoryCommand, AFileNotTakenIsNamed) {
    WriteBytes(m_source.File("INDEX.DAT.bak"), "old");
    const Outcome imported = Kestrin({"--import-data-directory", m_source.Path()});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_NE(imported.err.find("取り込んでいないファイル (元の場所に残っています): " +
                                m_source.File("INDEX.DAT.bak")),
              std::string::npos)
        << imported.err;
}

TEST_F(DataDirectoryCommand, ASecondImportIsRefusedWithAMessage) {
    ASSERT_EQ(Kestrin({"--import-data-directory", m_source.Path()}).exitCode, 0);
    const Outcome again = Kestrin({"--import-data-directory", m_source.Path()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("サーバーのデータベースは空ではありません。"), std::string::npos)
        << again.err;
}

TEST_F(DataDirectoryCommand, TheServersHistoryComesOutAsCsv) {
    ASSERT_EQ(Kestrin({"--import-data-directory", m_source.Path()}).exitCode, 0);
    const Outcome exported = Kestrin({"--export-history", "history.csv"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string csv = ReadBytes(m_home.File("history.csv"));
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF版番号,保存日時,", 0), 0u) << csv;
    EXPECT_NE(csv.find("見積 改"), std::string::npos) << csv;
    EXPECT_NE(csv.find("一度目"), std::string::npos) << csv;
}

TEST_F(DataDirectoryCommand, ABadArgumentExitsWith2) {
    EXPECT_EQ(Kestrin({"--export-history"}).exitCode, 2);
    EXPECT_EQ(Kestrin({"--import-data-directory", "a", "b"}).exitCode, 2);
}

// The loader's own account of the libraries it opens names neither the
// widgets nor the print system.
TEST_F(DataDirectoryCommand, LoadsNoWidgetsAndNoPrintSystem) {
#ifdef KESTRIN_SANITIZED
    GTEST_SKIP() << "a sanitizer build links what its checks name";
#endif
    const Outcome exported = Kestrin({"--export-data-directory", "back"}, {"LD_DEBUG=files"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(exported.err.find("libpq.so"), std::string::npos);
    for (const char* library : {"libcups.so", "libQt6PrintSupport.so", "libQt6Widgets.so"})
        EXPECT_EQ(exported.err.find(library), std::string::npos) << library;
}

} // namespace

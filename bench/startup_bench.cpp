// Start-up of Kestrin to its first shown main window, beside a bare Qt window
// program built the same way, measured as whole processes on one machine in
// one run. Prints the median times and their ratio.
//
//   startup_bench [runs]        (default 15 runs of each, alternating)
#include "app/Main.h"
#include "platform/widgets/KestrinApp.h"

#include <QLabel>
#include <QMainWindow>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Ends the event loop once the watched window is exposed on the screen.
class QuitWhenExposed final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

int ShowAndQuit(QWidget& window)
{
    QuitWhenExposed quitter;
    window.winId();
    window.windowHandle()->installEventFilter(&quitter);
    window.show();
    return QApplication::exec();
}

int RunChild(const std::string& mode, int argc, char** argv)
{
    if (mode == "kestrin") {
        KestrinApp app(argc, argv);
        TfmMain main;
        return ShowAndQuit(main);
    }
    QApplication app(argc, argv);
    QMainWindow bare;
    bare.setCentralWidget(new QLabel(QStringLiteral("Norda")));
    bare.resize(760, 433);
    return ShowAndQuit(bare);
}

double TimeChild(const char* self, const char* mode)
{
    const char* args[] = {self, "child", mode, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char**>(args), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A private home with settings that need no first-run question.
void PrepareHome()
{
    const auto home = std::filesystem::temp_directory_path() /
                      ("kestrin-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".config/kestrin");
    std::filesystem::create_directories(home / "run");
    std::ofstream(home / ".config/kestrin/Kestrin.INI", std::ios::binary)
        << "[Option]\r\nMeisyo=Bench\r\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "child")
        return RunChild(argv[2], argc, argv);

    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    PrepareHome();
    setenv("QT_QPA_PLATFORM", getenv("DISPLAY") ? "xcb" : "offscreen", 0);
    std::vector<double> kestrin, bare;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(TimeChild(self.c_str(), "bare"));
        kestrin.push_back(TimeChild(self.c_str(), "kestrin"));
    }
    if (std::find(kestrin.begin(), kestrin.end(), -1) != kestrin.end() ||
        std::find(bare.begin(), bare.end(), -1) != bare.end()) {
        std::fprintf(stderr, "a child process failed\n");
        return 1;
    }
    const double k = Median(kestrin);
    const double b = Median(bare);
    std::printf("start-up to first shown window, median of %d runs (%s)\n", runs,
                getenv("QT_QPA_PLATFORM"));
    std::printf("  bare Qt window: %8.1f ms\n", b);
    std::printf("  kestrin:        %8.1f ms\n", k);
    std::printf("  ratio:          %8.2f\n", k / b);
    return 0;
}

// Start-up of Kestrin to its first painted main window, beside a bare Qt window
// program built the same way, measured as whole processes on one machine in
// one run, the two alternating. Prints one line with the ratio of the median
// times, the medians with their min-max, and the ratio of the peak memory.
//
//   startup_bench [runs]              (default 41 runs of each)
//   startup_bench --callgrind [runs]  instructions under valgrind instead of
//                                     time, which a busy machine does not move
//
// The platform is QT_QPA_PLATFORM, else xcb when DISPLAY is set, else offscreen.
#include "Median.h"

#include "app/Startup.h"
#include "platform/widgets/KestrinApp.h"

#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Ends the program once a top-level window has painted itself: the quit is
// queued, so the paint is put on the screen first.
class QuitWhenPainted final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_quitting && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_quitting = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_quitting = false;
};

int RunChild(const std::string& mode, int argc, char** argv)
{
    QuitWhenPainted quitter;
    if (mode == "kestrin") {
        KestrinApp app(argc, argv);
        app.installEventFilter(&quitter);
        return RunKestrin();
    }
    QApplication app(argc, argv);
    app.installEventFilter(&quitter);
    QMainWindow bare;
    bare.setCentralWidget(new QLabel(QStringLiteral("Norda")));
    bare.resize(760, 433);
    bare.show();
    return QApplication::exec();
}

struct Sample {
    double ms = 0;
    double maxRssKb = 0;
};

std::optional<Sample> RunProcess(const std::vector<std::string>& command)
{
    std::vector<char*> args;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return Sample{std::chrono::duration<double, std::milli>(end - start).count(),
                  static_cast<double>(usage.ru_maxrss)};
}

// The instructions a child runs, as callgrind counts them.
std::optional<double> Instructions(const std::string& self, const char* mode)
{
    const std::string log = std::filesystem::temp_directory_path() /
                            ("kestrin-bench-callgrind-" + std::to_string(getpid()) + ".log");
    const auto sample = RunProcess({"/usr/bin/env", "valgrind", "--tool=callgrind",
                                    "--callgrind-out-file=/dev/null", "--log-file=" + log, self,
                                    "child", mode});
    std::ifstream in(log);
    std::string line;
    std::optional<double> collected;
    while (std::getline(in, line)) {
        const std::size_t at = line.find("Collected : ");
        if (at != std::string::npos)
            collected = std::stod(line.substr(at + 12));
    }
    std::filesystem::remove(log);
    return sample ? collected : std::nullopt;
}

std::string Spread(const std::vector<double>& values, double scale, const char* unit)
{
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %s [%.1f-%.1f]", Median(values) / scale, unit,
                  *min / scale, *max / scale);
    return text;
}

// A private home with settings that need no first-run question.
void PrepareHome()
{
    const auto home = std::filesystem::temp_directory_path() /
                      ("kestrin-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".config/kestrin");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    std::ofstream(home / ".config/kestrin/Kestrin.INI", std::ios::binary)
        << "[Option]\r\nMeisyo=Bench\r\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
}

void RemoveHome()
{
    std::filesystem::remove_all(std::filesystem::path(getenv("HOME")));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "child")
        return RunChild(argv[2], argc, argv);

    int arg = 1;
    const bool callgrind = argc > arg && std::string(argv[arg]) == "--callgrind";
    arg += callgrind ? 1 : 0;
    const int runs = argc > arg ? std::max(1, std::atoi(argv[arg])) : (callgrind ? 3 : 41);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    PrepareHome();
    setenv("QT_QPA_PLATFORM", getenv("DISPLAY") ? "xcb" : "offscreen", 0);
    const char* platform = getenv("QT_QPA_PLATFORM");

    std::vector<double> kestrin, bare, kestrinKb, bareKb;
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        for (const char* mode : {"bare", "kestrin"}) {
            const bool isBare = mode[0] == 'b';
            if (callgrind) {
                const auto count = Instructions(self, mode);
                failed = failed || !count;
                (isBare ? bare : kestrin).push_back(count.value_or(0));
            } else {
                const auto sample = RunProcess({self, "child", mode});
                failed = failed || !sample;
                (isBare ? bare : kestrin).push_back(sample ? sample->ms : 0);
                (isBare ? bareKb : kestrinKb).push_back(sample ? sample->maxRssKb : 0);
            }
        }
    }
    RemoveHome();
    if (failed) {
        std::fprintf(stderr, "a child process failed\n");
        return 1;
    }
    if (callgrind) {
        std::printf("start-up %s instructions: ratio %.3f  kestrin %s  bare %s  (%d runs)\n",
                    platform, Median(kestrin) / Median(bare),
                    Spread(kestrin, 1e6, "M").c_str(), Spread(bare, 1e6, "M").c_str(), runs);
        return 0;
    }
    std::printf("start-up %s: ratio %.2f  kestrin %s  bare %s  memory ratio %.2f "
                "(%.1f / %.1f MB)  (%d runs)\n",
                platform, Median(kestrin) / Median(bare), Spread(kestrin, 1, "ms").c_str(),
                Spread(bare, 1, "ms").c_str(), Median(kestrinKb) / Median(bareKb),
                Median(kestrinKb) / 1024, Median(bareKb) / 1024, runs);
    return 0;
}

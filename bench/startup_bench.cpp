// Start-up of Kestrin to its first painted main window, beside two floors
// built the same way: a Qt window doing the same visible work (the program's
// menu bar, the fourteen fields of its first page with their Japanese labels,
// in its font, and its settings file written at quit as the program writes
// its own), and a bare Qt window with one Latin word. Measured as whole
// processes on one machine in one run, the three alternating. Prints a line
// per floor with the ratio of the median times, the medians with their
// min-max, and the ratio of the peak memory.
//
//   startup_bench [runs]              (default 41 runs of each)
//   startup_bench --callgrind [runs]  instructions under valgrind instead of
//                                     time, which a busy machine does not move
//
// The platform is QT_QPA_PLATFORM, else xcb when DISPLAY is set, else offscreen.
#include "BareSave.h"
#include "Median.h"
#include "RunProcess.h"

#include "app/Startup.h"
#include "ui/platform/KestrinApp.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
    bool eventFilter(QObject* watched, QEvent* event) override {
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

// What both settings files hold before the first run: no first-run question.
constexpr char kSettingsSeed[] = "[Option]\r\nMeisyo=Bench\r\n";

std::string FloorSettingsPath() {
    return std::string(getenv("XDG_CONFIG_HOME")) + "/kestrin/Floor.INI";
}

struct FloorMenuItem {
    const char* caption; // empty for a separator
    QKeySequence shortcut;
    bool enabled = true;
};

// The same visible work as the program's main window, in plain Qt: its menu
// bar, its three page tabs and the fourteen fields of its first page with
// their labels, in the application's font. Like the program it reads its
// settings file at start and, at quit, writes its position into it durably
// when the position stored there differs.
class SameWorkWindow final : public QMainWindow {
  public:
    SameWorkWindow() {
        setWindowTitle(QStringLiteral("Norda"));
        AddMenus();
        auto* client = new QWidget;
        client->setFixedSize(760, 433);
        setCentralWidget(client);
        auto* tabs = new QTabWidget(client);
        tabs->setGeometry(10, 10, 745, 415);
        tabs->addTab(FieldsPage(), QStringLiteral("宛名情報"));
        tabs->addTab(new QWidget, QStringLiteral("内容入力"));
        tabs->addTab(new QWidget, QStringLiteral("オプション"));
        adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize frame = frameGeometry().size();
        move(screen.x() + (screen.width() - frame.width()) / 2,
             screen.y() + (screen.height() - frame.height()) / 2);
        QFile settings(QString::fromStdString(FloorSettingsPath()));
        if (settings.open(QIODevice::ReadOnly))
            m_stored = settings.readAll().toStdString();
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        QMainWindow::closeEvent(event);
        const std::string wanted = kSettingsSeed + PositionSection();
        if (wanted != m_stored) {
            const std::string path = FloorSettingsPath();
            BareSave({{path, wanted}}, path.substr(0, path.rfind('/')));
        }
    }

  private:
    void AddMenus() {
        const auto addMenu = [this](const char* caption,
                                    std::initializer_list<FloorMenuItem> items) {
            QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
            for (const FloorMenuItem& item : items) {
                if (!*item.caption) {
                    menu->addSeparator();
                    continue;
                }
                QAction* action = menu->addAction(QString::fromUtf8(item.caption));
                action->setShortcut(item.shortcut);
                action->setEnabled(item.enabled);
            }
            return menu;
        };
        addMenu("ファイル(&F)", {{"新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
                                 {"開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
                                 {"上書き(&S)...", QKeySequence(Qt::CTRL | Qt::Key_S), false},
                                 {"保存(&Ａ)...", {}},
                                 {"", {}},
                                 {"発行済み書類(&I)...", QKeySequence(Qt::CTRL | Qt::Key_I)},
                                 {"", {}},
                                 {"終了(&X)", {}}});
        addMenu("編集(&E)", {{"コピー(&C)...", {}},
                             {"貼り付け(&P)...", {}, false},
                             {"移動(&M)...", {}},
                             {"削除(&D)...", {}},
                             {"", {}},
                             {"値引き(&R)...", {}},
                             {"調整額(&A)...", {}}})
            ->menuAction()
            ->setEnabled(false);
        addMenu("印字(&P)", {{"見積明細書(&M)...", QKeySequence(Qt::Key_F2)},
                             {"納品明細書(&N)...", QKeySequence(Qt::Key_F3)},
                             {"請求明細書(&S)...", QKeySequence(Qt::Key_F4)},
                             {"合計請求書(&G)...", QKeySequence(Qt::Key_F5)}});
        addMenu("ヘルプ(&H)", {{"目次(&C)", {}},
                               {"キーワードで検索(&T)...", {}},
                               {"ヘルプの使い方(&H)", {}},
                               {"", {}},
                               {"ﾊﾞｰｼﾞｮﾝ情報(&A)...", {}}});
    }

    // Fourteen fields in two columns, each with its label.
    static QWidget* FieldsPage() {
        static constexpr std::array<const char*, 14> kLabels = {
            "Ｎｏ",   "年",   "月",       "日",       "〒",       "客先ｺｰﾄﾞ", "宛　名",
            "宛名２", "氏名", "受渡期日", "納入場所", "支払条件", "有効期限", "備考"};
        auto* page = new QWidget;
        auto* columns = new QHBoxLayout(page);
        QFormLayout* column = nullptr;
        for (std::size_t i = 0; i < kLabels.size(); ++i) {
            if (i % 7 == 0) {
                column = new QFormLayout;
                columns->addLayout(column);
            }
            column->addRow(new QLabel(QString::fromUtf8(kLabels[i])), new QLineEdit);
        }
        return page;
    }

    std::string PositionSection() const {
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        return "[Position]\r\nSize=" + std::to_string(screenWidth) +
               "\r\nLeft=" + std::to_string(x()) + "\r\nTop=" + std::to_string(y()) + "\r\n";
    }

    std::string m_stored;
};

int RunChild(const std::string& mode, int argc, char** argv) {
    QuitWhenPainted quitter;
    if (mode == "kestrin") {
        KestrinApp app(argc, argv);
        app.installEventFilter(&quitter);
        return RunKestrin();
    }
    QApplication app(argc, argv);
    app.installEventFilter(&quitter);
    if (mode == "same-work") {
        QApplication::setFont(ProgramFont());
        SameWorkWindow window;
        window.show();
        return QApplication::exec();
    }
    QMainWindow bare;
    bare.setCentralWidget(new QLabel(QStringLiteral("Norda")));
    bare.resize(760, 433);
    bare.show();
    return QApplication::exec();
}

// The instructions a child runs, as callgrind counts them.
std::optional<double> Instructions(const std::string& self, const char* mode) {
    const std::string log = std::filesystem::temp_directory_path() /
                            ("kestrin-bench-callgrind-" + std::to_string(getpid()) + ".log");
    const auto sample =
        RunProcess({"/usr/bin/env", "valgrind", "--tool=callgrind",
                    "--callgrind-out-file=/dev/null", "--log-file=" + log, self, "child", mode});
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

std::string Spread(const std::vector<double>& values, double scale, const char* unit) {
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %s [%.1f-%.1f]", Median(values) / scale, unit,
                  *min / scale, *max / scale);
    return text;
}

// A private home with settings that need no first-run question.
void PrepareHome() {
    const auto home =
        std::filesystem::temp_directory_path() / ("kestrin-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".config/kestrin");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    std::ofstream(home / ".config/kestrin/Kestrin.INI", std::ios::binary) << kSettingsSeed;
    std::ofstream(home / ".config/kestrin/Floor.INI", std::ios::binary) << kSettingsSeed;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
}

void RemoveHome() {
    std::filesystem::remove_all(std::filesystem::path(getenv("HOME")));
}

// The runs of one child program: times (or instruction counts) and peak memory.
struct Side {
    const char* mode;
    std::vector<double> values;
    std::vector<double> maxRssKb;
};

void PrintLine(const char* platform, bool callgrind, const Side& kestrin, const Side& floor,
               const char* floorName) {
    if (callgrind) {
        std::printf("start-up %s instructions: ratio %.3f against the %s window (kestrin %s, "
                    "floor %s)\n",
                    platform, Median(kestrin.values) / Median(floor.values), floorName,
                    Spread(kestrin.values, 1e6, "M").c_str(),
                    Spread(floor.values, 1e6, "M").c_str());
        return;
    }
    std::printf("start-up %s: ratio %.2f against the %s window (kestrin %s, floor %s, "
                "memory ratio %.2f)\n",
                platform, Median(kestrin.values) / Median(floor.values), floorName,
                Spread(kestrin.values, 1, "ms").c_str(), Spread(floor.values, 1, "ms").c_str(),
                Median(kestrin.maxRssKb) / Median(floor.maxRssKb));
}

} // namespace

int main(int argc, char** argv) {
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

    Side sameWork{"same-work", {}, {}}, bare{"bare", {}, {}}, kestrin{"kestrin", {}, {}};
    const std::array<Side*, 3> sides = {&sameWork, &bare, &kestrin};
    bool failed = false;
    // Each run starts with the next side, so that none always follows the same one.
    for (int run = 0; run < runs && !failed; ++run) {
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            Side* side = sides[(static_cast<std::size_t>(run) + turn) % sides.size()];
            if (callgrind) {
                const auto count = Instructions(self, side->mode);
                failed = failed || !count;
                side->values.push_back(count.value_or(0));
            } else {
                const auto sample = RunProcess({self, "child", side->mode});
                failed = failed || !sample;
                side->values.push_back(sample ? sample->ms : 0);
                side->maxRssKb.push_back(sample ? sample->maxRssKb : 0);
            }
        }
    }
    RemoveHome();
    if (failed) {
        std::fprintf(stderr, "a child process failed\n");
        return 1;
    }
    PrintLine(platform, callgrind, kestrin, sameWork, "same-work");
    PrintLine(platform, callgrind, kestrin, bare, "bare");
    return 0;
}

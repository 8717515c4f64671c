// `kestrin --pdf` as a whole process, beside a floor: a bare process that
// writes the same page with Qt's PDF writer, painted from the same drawing
// list by the program's own painter in the same fonts. Both read the same
// settings file and slot; the floor has none of the program's checks, its
// temporary file, flush and rename, nor the document properties. Measured
// on one machine in one run, the two alternating; once as the machine is,
// once with CUPS_SERVER naming a print server that takes connections and
// never answers. Prints a line each with the ratio of the median times, the
// medians with their min-max, the ratio of the peak memory and the number
// of connections the silent server got.
//
//   pdf_bench [runs]     (default 41 runs of each)
//
// The copy of each print in the issued documents is turned off: it is a
// second PDF, which the floor does not write.
#include "Median.h"
#include "RunProcess.h"
#include "SampleDocument.h"
#include "SilentServer.h"

#include "core/doc/Account.h"
#include "core/doc/NumText.h"
#include "core/files/DataFile.h"
#include "core/platform/IniFile.h"
#include "core/print/PrintJob.h"
#include "core/settings/StoredSettings.h"
#include "ui/print/DrawListPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kResolution = 1200; // the PDF printer's
constexpr char kSlot[] = "001";

// The estimate as `kestrin --pdf 001 mitsumori` draws it: the same readers,
// the same account, the dialog's first choices; on the estimate's own JIS B5.
int RunFloor(int argc, char** argv, const char* file) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QGuiApplication app(argc, argv);
    const TIniFile ini(SettingsFilePath());
    const TStoredSettings settings = ReadStoredSettings(ini, [](const std::string&) {});
    TDocument doc;
    if (datafile::ReadDataFile(doc, settings.DataPath, kSlot).status != datafile::ReadStatus::Ok)
        return 1;
    const THeadRec& head = doc.Doc.Head;
    doc.TakeAccount(ComputeAccount(StripToInt(head.Zenkai.str()), StripToInt(head.Nyukin.str()),
                                   doc.Doc.Lines, TaxRuleOf(settings.Options, head), doc.Adjust));
    TPrintJob job;
    job.Document = &doc;
    job.Options = &settings.Options;
    job.Run = &settings.Run;
    job.PrnKind = PrintKind::Mitsumori;
    job.DpiX = kResolution;
    job.DpiY = kResolution;
    const DrawList list = DrawPrintJob(job);

    QPdfWriter writer(QString::fromLocal8Bit(file));
    writer.setResolution(kResolution);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::JisB5), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return 1;
    PaintDrawList(painter, list);
    return painter.end() ? 0 : 1;
}

std::string Spread(const std::vector<double>& values) {
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.1f ms [%.1f-%.1f]", Median(values), *min, *max);
    return text;
}

// A private home, the working folder of both, with the settings of a
// registered issuer and a filled slot in its data folder.
bool PrepareHome() {
    const auto home =
        std::filesystem::temp_directory_path() / ("kestrin-pdf-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".config/kestrin");
    std::filesystem::create_directories(home / "data");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    std::ofstream(home / ".config/kestrin/Kestrin.INI", std::ios::binary)
        << "[Option]\r\nMeisyo=Bench\r\nSyohi=10\r\nSyohi2=8\r\nTourokuno=T7123456789012\r\n"
           "Hikae=0\r\nDrive="
        << (home / "data").string() << "\r\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::filesystem::current_path(home);
    return datafile::WriteDataFile(SampleDocument(12), (home / "data").string(), kSlot).empty();
}

void RemoveHome() {
    std::filesystem::remove_all(std::filesystem::path(getenv("HOME")));
}

struct Side {
    std::vector<std::string> command;
    std::vector<double> ms = {};
    std::vector<double> maxRssKb = {};
};

// The two sides alternated, each run starting with the other one.
bool Measure(int runs, Side& kestrin, Side& floor) {
    const std::array<Side*, 2> sides = {&kestrin, &floor};
    for (int run = 0; run < runs; ++run) {
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            Side* side = sides[(static_cast<std::size_t>(run) + turn) % sides.size()];
            const auto sample = RunProcess(side->command);
            if (!sample)
                return false;
            side->ms.push_back(sample->ms);
            side->maxRssKb.push_back(sample->maxRssKb);
        }
    }
    return true;
}

void PrintLine(const char* what, const Side& kestrin, const Side& floor, const char* extra) {
    std::printf("pdf %s: ratio %.2f against the QPdfWriter process (kestrin %s, floor %s, memory "
                "ratio %.2f%s)\n",
                what, Median(kestrin.ms) / Median(floor.ms), Spread(kestrin.ms).c_str(),
                Spread(floor.ms).c_str(), Median(kestrin.maxRssKb) / Median(floor.maxRssKb), extra);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "child")
        return RunFloor(argc, argv, argv[3]);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    if (!PrepareHome()) {
        std::fprintf(stderr, "the bench home cannot be made\n");
        return 1;
    }
    const std::vector<std::string> kestrinCommand = {KESTRIN_BINARY, "--pdf", kSlot, "mitsumori",
                                                     "kestrin.pdf"};
    const std::vector<std::string> floorCommand = {self, "child", "floor", "floor.pdf"};
    Side kestrin{kestrinCommand}, floor{floorCommand};
    bool measured = Measure(runs, kestrin, floor);

    kestrintest::SilentServer server;
    setenv("CUPS_SERVER", server.Address().toLatin1().constData(), 1);
    Side silentKestrin{kestrinCommand}, silentFloor{floorCommand};
    measured = measured && server.Listening() && Measure(runs, silentKestrin, silentFloor);
    RemoveHome();
    if (!measured) {
        std::fprintf(stderr, "a child process failed\n");
        return 1;
    }
    PrintLine("to a file", kestrin, floor, "");
    const std::string connections =
        ", connections to the server " + std::to_string(server.Connections());
    PrintLine("with a print server that never answers", silentKestrin, silentFloor,
              connections.c_str());
    return 0;
}

// Saving, beside the least a durable save must do. A slot (its data file and
// INDEX.DAT, the program's own save) against a bare save of the same bytes:
// each file written to a new file beside it and flushed, a small record of
// the two written and flushed under a temporary name, linked to its own and
// flushed with the folder (what lets a save cut short between the renames be
// finished), both renamed over the old ones, the
// folder flushed once more and the record removed. The settings ("この設定を記憶")
// against one such write of the same bytes. A slot save with its version in
// the history (Kestrin.db) against the same files' save and a bare insert of
// the same version. The two alternate, run by run;
// one line each gives the ratio of the medians, and the medians with their
// min-max.
//
//   save_bench [runs]     (default 41 of each; the files go to TMPDIR)
#include "BareSave.h"
#include "Median.h"

#include "SampleDocument.h"

#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/SlotSave.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedDocumentStore.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/settings/OptionsPage.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::string Spread(const std::vector<double>& values) {
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f ms [%.2f-%.2f]", Median(values), *min, *max);
    return text;
}

// Runs `real` and `bare` in turns, the one first that went second before,
// and prints their line.
void Compare(const char* name, int runs, const std::function<void()>& real,
             const std::function<void()>& bare) {
    real(); // the first save makes the files and clears the folder
    bare();
    std::vector<double> realMs, bareMs;
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            realMs.push_back(Milliseconds(real));
            bareMs.push_back(Milliseconds(bare));
        } else {
            bareMs.push_back(Milliseconds(bare));
            realMs.push_back(Milliseconds(real));
        }
    }
    std::printf("save %s: ratio %.2f  kestrin %s  bare %s  (%d runs)\n", name,
                Median(realMs) / Median(bareMs), Spread(realMs).c_str(), Spread(bareMs).c_str(),
                runs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 41;
    const auto home =
        std::filesystem::temp_directory_path() / ("kestrin-save-bench-" + std::to_string(getpid()));
    const std::string data = home / "data";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(home / ".config/kestrin");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // A slot: the sample document as slot 7, the index with it starred.
    const TDocument doc = SampleDocument(kLineCount);
    indexfile::Rows rows = indexfile::EmptyList().rows;
    rows[6] = indexfile::SavedRow("007", "2026/12/20", "bench");
    const std::vector<BareFile> slotFiles = {
        {datafile::DataFileName(data, "007"), datafile::BuildImage(doc).bytes},
        {indexfile::IndexFileName(data), indexfile::BuildIndex(rows, 6)}};
    Compare(
        "slot", runs,
        [&] {
            const slotsave::Result result = slotsave::SaveSlot(doc, data, "007", rows, 6);
            if (!result.message.empty()) {
                std::fprintf(stderr, "the slot could not be saved\n");
                std::exit(1);
            }
        },
        [&] { BareSave(slotFiles, data); });

    // The slot with its version, against the files' save and a bare insert.
    {
        TOptionRec options;
        options.Syohi = 10;
        TLocalHistory history(data, false);
        TSlotDocumentStore files(data);
        TRecordedDocumentStore recorded(std::make_unique<TSlotDocumentStore>(data),
                                        history.Recorder(), options);
        const TDocumentVersion version = VersionOf(doc, options, datafile::BuildImage(doc).bytes,
                                                   DocumentId::Slot(7), "bench", 0);
        const auto failed = [](const TSaveResult& saved) {
            if (!saved.stored || !saved.message.empty() || !saved.historyNotice.empty()) {
                std::fprintf(stderr, "the slot could not be saved\n");
                std::exit(1);
            }
        };
        Compare(
            "slot with its version", runs,
            [&] { failed(recorded.Save(doc, DocumentId::Slot(7), "bench", kAnyChange)); },
            [&] {
                failed(files.Save(doc, DocumentId::Slot(7), "bench", kAnyChange));
                history.History()->Record(version);
            });
    }

    // The settings, saved from the options page as the button saves them.
    QApplication app(argc, argv);
    const std::string ini = SettingsFilePath();
    std::ofstream(ini, std::ios::binary) << "[Option]\r\nMeisyo=Bench\r\nSyohi=10\r\n";
    TMainState state;
    OptionsPage page(state, nullptr);
    page.LoadOptions();
    page.SaveOptions();
    const std::vector<BareFile> settingsFile = {{ini, ReadAll(ini)}};
    Compare(
        "options", runs, [&] { page.SaveOptions(); },
        [&] { BareSave(settingsFile, std::filesystem::path(ini).parent_path()); });

    std::filesystem::remove_all(home);
    return 0;
}

#include "app/commands/BackupCommand.h"

#include "app/commands/BackupCommandHost.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/usecases/BackupDataDirectory.h"
#include "core/usecases/RestoreBackup.h"
#include "ui/platform/MessageBox.h"

#include <QEventLoop>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <optional>
#include <thread>

namespace backupcommand {

namespace {

constexpr int kSteps = 1000;
constexpr int kPollMs = 50;
constexpr std::size_t kListedFiles = 12;

// Runs `work` on a worker thread while a progress dialog shows the bytes it
// reports; Cancel is handed to the work at its next report.
template <typename Work> auto WithProgress(QWidget* parent, const QString& label, Work work) {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    const backup::Progress progress = [&](std::uint64_t bytes, std::uint64_t all) {
        done = bytes;
        total = all;
        return !cancelled;
    };
    QProgressDialog dialog(label, QStringLiteral("キャンセル"), 0, kSteps, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
        cancelled = true;
        dialog.setLabelText(QStringLiteral("取り消しています..."));
    });
    decltype(work(progress)) result;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dialog.wasCanceled()) // Escape, or the dialog closed
            cancelled = true;
        const std::uint64_t all = total;
        if (all)
            dialog.setValue(int(done * kSteps / all));
        if (finished)
            loop.quit();
    });
    std::thread worker([&] {
        result = work(progress);
        finished = true;
    });
    poll.start(kPollMs);
    dialog.show();
    loop.exec();
    worker.join();
    return result;
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString StartFolder() {
    return QFile::decodeName(QByteArray::fromStdString(paths::DocumentsDir()));
}

std::optional<std::string> ChooseFolder(const char* caption, BackupCommandHost& host) {
    const auto chosen =
        ChooseDirectory(QString::fromUtf8(caption), StartFolder(), host.DialogParent());
    if (!chosen)
        return std::nullopt;
    return LocalPath(*chosen);
}

// The question before a restore: what it replaces and where that is kept.
std::string RestoreQuestion(const std::string& folder, const std::vector<std::string>& replaced) {
    std::string text = Format(Sj("バックアップ %s から戻します。\n"), {paths::ForMessage(folder)});
    if (replaced.empty())
        return text + Sj("データの保存場所には置き換えるファイルはありません。\n\n"
                         "戻した後、プログラムを終了します。よろしいですか?");
    text += Sj("次のファイルを置き換えます(元のファイルはデータの保存場所の "
               "Kestrin-replaced- で始まるフォルダに残します)。\n\n");
    for (std::size_t i = 0; i < replaced.size() && i < kListedFiles; ++i)
        text += paths::ForMessage(replaced[i]) + "\n";
    if (replaced.size() > kListedFiles)
        text += Format(Sj("ほか %d 個のファイル\n"), {int(replaced.size() - kListedFiles)});
    return text + Sj("\n戻した後、プログラムを終了します。よろしいですか?");
}

} // namespace

void Backup(BackupCommandHost& host) {
    const std::optional<std::string> target = ChooseFolder("バックアップを作るフォルダ", host);
    if (!target)
        return;
    const TBackupSources sources{host.DataDirectory(), host.SettingsFile()};
    const std::int64_t now = std::time(nullptr);
    const TBackupResult result =
        WithProgress(host.DialogParent(), QStringLiteral("バックアップを作っています..."),
                     [&](const backup::Progress& progress) {
                         return BackupDataDirectory(sources, *target, now, progress);
                     });
    switch (result.outcome) {
    case BackupOutcome::Written:
        ShowMessage(
            Format(Sj("バックアップを %s に作りました。"), {paths::ForMessage(result.folder)}),
            MsgIcon::Information, MsgButtons::OK, host.DialogParent());
        return;
    case BackupOutcome::Cancelled:
        return;
    case BackupOutcome::Failed:
        ShowMessage(result.message, MsgIcon::Error, MsgButtons::OK, host.DialogParent());
        return;
    }
}

void Restore(BackupCommandHost& host) {
    const std::optional<std::string> folder = ChooseFolder("戻すバックアップのフォルダ", host);
    if (!folder)
        return;
    const TBackupCheck check = WithProgress(
        host.DialogParent(), QStringLiteral("バックアップを確かめています..."),
        [&](const backup::Progress& progress) { return CheckBackup(*folder, progress); });
    if (!check.Ok()) {
        ShowMessage(check.message, MsgIcon::Warning, MsgButtons::OK, host.DialogParent());
        return;
    }
    const TRestoreTargets targets{host.DataDirectory(), host.SettingsFile()};
    if (ShowMessage(RestoreQuestion(*folder, ReplacedBy(targets, check.manifest)),
                    MsgIcon::Confirmation, MsgButtons::YesNo,
                    host.DialogParent()) != ModalResult::Yes)
        return;
    if (!host.SettleBeforeRestore())
        return;
    host.CloseDatabase();
    const std::int64_t now = std::time(nullptr);
    const TRestoreResult result =
        WithProgress(host.DialogParent(), QStringLiteral("バックアップから戻しています..."),
                     [&](const backup::Progress& progress) {
                         return RestoreBackup(*folder, check, targets, now, progress);
                     });
    switch (result.outcome) {
    case RestoreOutcome::Restored:
        ShowMessage(Format(Sj("バックアップから戻しました。%s\n"
                              "戻した設定とデータで始めるため、プログラムを終了します。"),
                           {result.keptIn.empty()
                                ? std::string()
                                : Format(Sj("\n置き換える前のファイルは %s に残してあります。"),
                                         {paths::ForMessage(result.keptIn)})}),
                    MsgIcon::Information, MsgButtons::OK, host.DialogParent());
        host.EndAfterRestore();
        return;
    case RestoreOutcome::Cancelled:
        return;
    case RestoreOutcome::Failed:
        ShowMessage(result.message, MsgIcon::Error, MsgButtons::OK, host.DialogParent());
        if (result.changed)
            host.EndAfterRestore();
        return;
    }
}

} // namespace backupcommand

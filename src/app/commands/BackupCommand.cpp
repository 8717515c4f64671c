/*
 * Drives the backup of the data directory and settings file, and their restore, as a chain of
 * steps that each can end the command: choosing a folder, checking, asking, then the long work
 * behind a progress dialog. The host supplies the paths, the dialogs' parent and the session's
 * steps around a restore. A restore must settle the open document and close the database before
 * files are replaced, and the program ends once they have been.
 */
#include "app/commands/BackupCommand.h"

#include "app/commands/ArchiveCommand.h"
#include "app/commands/BackupCommandHost.h"
#include "app/commands/WithProgress.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/store/IssueStore.h"
#include "core/usecases/BackupDataDirectory.h"
#include "core/usecases/RestoreBackup.h"
#include "ui/platform/MessageBox.h"

#include <QFile>

#include <ctime>
#include <optional>

namespace backupcommand {

namespace {

constexpr std::size_t kListedFiles = 12;

// Qt's path becomes bytes in the local file name encoding, the form the backup and restore
// functions take; StartFolder goes the opposite way.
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
    // With nothing to replace, the question leaves out the file list and the folder for kept
    // files, but still says that the program will end.
    if (replaced.empty())
        return text + Sj("データの保存場所には置き換えるファイルはありません。\n\n"
                         "戻した後、プログラムを終了します。よろしいですか?");
    text += Sj("次のファイルを置き換えます(元のファイルはデータの保存場所の "
               "Kestrin-replaced- で始まるフォルダに残します)。\n\n");
    for (std::size_t i = 0; i < replaced.size() && i < kListedFiles; ++i)
        text += paths::ForMessage(replaced[i]) + "\n";
    // For 14 files, 12 are listed and this line counts the remaining 2.
    if (replaced.size() > kListedFiles)
        text += Format(Sj("ほか %d 個のファイル\n"), {int(replaced.size() - kListedFiles)});
    return text + Sj("\n戻した後、プログラムを終了します。よろしいですか?");
}

} // namespace

void Backup(BackupCommandHost& host) {
    const std::optional<std::string> target = ChooseFolder("バックアップを作るフォルダ", host);
    if (!target)
        return;
    // A host without issued documents returns null and the check is skipped. The store lives only
    // as long as this if statement, so it is released before the copying starts.
    if (const std::unique_ptr<IIssueStore> issues = host.Issues();
        issues && !archivecommand::VerifyBeforeBackup(*issues, host.DialogParent()))
        return;
    const TBackupSources sources{host.DataDirectory(), host.SettingsFile()};
    // Read once before the work starts, so the whole backup carries one time however long it runs.
    const std::int64_t now = std::time(nullptr);
    const TBackupResult result = commandprogress::WithProgress(
        host.DialogParent(), QStringLiteral("バックアップを作っています..."),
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
        // The user cancelled and knows it, so nothing is shown.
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
    // The backup is checked before any question, and its manifest then serves the list of replaced
    // files while the whole check is passed on to RestoreBackup.
    const TBackupCheck check = commandprogress::WithProgress(
        host.DialogParent(), QStringLiteral("バックアップを確かめています..."),
        [&](const backup::Progress& progress) { return CheckBackup(*folder, progress); });
    if (!check.Ok()) {
        ShowMessage(check.message, MsgIcon::Warning, MsgButtons::OK, host.DialogParent());
        return;
    }
    // The same targets feed the question and the restore, so the files the user agreed to replace
    // are looked up in the places that are written.
    const TRestoreTargets targets{host.DataDirectory(), host.SettingsFile()};
    if (ShowMessage(RestoreQuestion(*folder, ReplacedBy(targets, check.manifest)),
                    MsgIcon::Confirmation, MsgButtons::YesNo,
                    host.DialogParent()) != ModalResult::Yes)
        return;
    // Settling comes after the Yes, so a declined restore leaves the open document alone, and
    // before the database is closed, as it may save that document.
    if (!host.SettleBeforeRestore())
        return;
    // The restore replaces the database file, so no connection may still hold it open.
    host.CloseDatabase();
    const std::int64_t now = std::time(nullptr);
    const TRestoreResult result = commandprogress::WithProgress(
        host.DialogParent(), QStringLiteral("バックアップから戻しています..."),
        [&](const backup::Progress& progress) {
            return RestoreBackup(*folder, check, targets, now, progress);
        });
    switch (result.outcome) {
    case RestoreOutcome::Restored:
        // The sentence about kept files appears only when `keptIn` names a folder; otherwise its
        // place in the text stays empty.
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
        // A failure that had already changed files ends the program too, because the session would
        // otherwise run on with data and settings that no longer match the disk.
        if (result.changed)
            host.EndAfterRestore();
        return;
    }
}

} // namespace backupcommand

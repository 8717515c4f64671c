/*
 * Runs the check of the issued documents' records and copies behind a progress display and tells
 * the outcome in message boxes. Three commands share that one check: a plain one, one that decides
 * whether a backup goes on, and one that exports a period the user types. A cancelled check comes
 * back as an empty optional and ends the command without a message. Problem texts arrive in UTF-8
 * and are turned into code page 932 before they are shown.
 */
#include "app/commands/ArchiveCommand.h"

#include "app/commands/WithProgress.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/usecases/ExportIssued.h"
#include "core/usecases/VerifyArchive.h"
#include "ui/platform/MessageBox.h"

#include <QDate>
#include <QFile>

#include <optional>

namespace archivecommand {

namespace {

// The findings a message box lists; the rest are counted.
constexpr std::size_t kListedFindings = 15;

// An empty result means the user cancelled, which callers must keep apart from a report that has
// no findings.
std::optional<TVerifyReport> Check(IIssueStore& store, const TVerifyPeriod& period,
                                   QWidget* parent) {
    TVerifyReport report = commandprogress::WithProgress(
        parent, QStringLiteral("発行済み書類の記録と控えを確かめています..."),
        [&](const commandprogress::Progress& progress) {
            // Handing back what `progress` returns is how a cancel in the dialog reaches the
            // running check.
            return VerifyIssueStore(store, period, [&](std::size_t done, std::size_t total) {
                return progress(done, total);
            });
        });
    // A cancelled run covered only part of the archive, so its count and findings are dropped
    // instead of being shown as a result.
    if (report.cancelled)
        return std::nullopt;
    return report;
}

// A UTF-8 text of the program's (or of the records, which came from code
// page 932) in code page 932.
std::string Shown(const std::string& utf8) {
    // A text that cannot be converted is replaced as a whole by the placeholder, so the finding
    // still takes its line and the listed and counted totals agree.
    return cp932::FromUtf8(utf8).value_or(Sj("（表示できない文字を含む項目）"));
}

std::string Findings(const TVerifyReport& report) {
    std::string text =
        Format(Sj("発行済み書類の記録と控えを %d 件確かめ、次のことが見つかりました。"
                  "\r\r"),
               {static_cast<int>(report.checked)});
    for (std::size_t i = 0; i < report.problems.size() && i < kListedFindings; ++i)
        text += Shown(report.problems[i]) + "\r";
    // With 18 problems the loop above lists 15 and this line counts the other 3; with 15 or fewer
    // it is left out.
    if (report.problems.size() > kListedFindings)
        text += Format(Sj("ほか %d 件\r"),
                       {static_cast<int>(report.problems.size() - kListedFindings)});
    return text;
}

// "2026-12-01 2026-12-31" as typed (blanks or a tilde between); nothing
// when the two are no days or the first is after the second.
std::optional<TVerifyPeriod> PeriodOf(const QString& typed) {
    // Both tilde forms become blanks and empty parts are skipped, so "2026-12-01 ～ 2026-12-31"
    // splits into the same two days as the form with one blank.
    const QStringList days = QString(typed)
                                 .replace(QChar(u'～'), QChar(u' '))
                                 .replace(QChar(u'~'), QChar(u' '))
                                 .split(QChar(u' '), Qt::SkipEmptyParts);
    if (days.size() != 2)
        return std::nullopt;
    // The fixed pattern makes a day the calendar lacks, such as 2026-02-30, an invalid date, which
    // is refused below.
    const QDate from = QDate::fromString(days[0], QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(days[1], QStringLiteral("yyyy-MM-dd"));
    // Equal days pass, so a period may be a single day.
    if (!from.isValid() || !to.isValid() || from > to)
        return std::nullopt;
    return TVerifyPeriod{from.toString(Qt::ISODate).toStdString(),
                         to.toString(Qt::ISODate).toStdString()};
}

std::optional<TVerifyPeriod> AskPeriod(QWidget* parent) {
    const QDate today = QDate::currentDate();
    // The proposal is the whole current month: on 2026-12-10 it reads "2026-12-01 2026-12-31", in
    // the form PeriodOf accepts.
    const QString month = QStringLiteral("%1 %2").arg(
        QDate(today.year(), today.month(), 1).toString(Qt::ISODate),
        QDate(today.year(), today.month(), today.daysInMonth()).toString(Qt::ISODate));
    for (std::string initial = month.toStdString();;) {
        const std::optional<std::string> typed = InputQuery(
            Sj("期間を書き出す"), Sj("発行日の期間（例: 2026-12-01 2026-12-31）"), initial, parent);
        if (!typed)
            return std::nullopt;
        if (const auto period = PeriodOf(QString::fromStdString(cp932::ToUtf8(*typed))))
            return period;
        ShowMessage(Sj("期間は 2026-12-01 2026-12-31 のように、初めの日と終わりの日を "
                       "YYYY-MM-DD で入れて下さい。"),
                    MsgIcon::Warning, MsgButtons::OK, parent);
        // The next round starts from what was typed, so a slip can be mended without entering both
        // days again.
        initial = *typed;
    }
}

} // namespace

void Verify(IIssueStore& store, QWidget* parent) {
    const std::optional<TVerifyReport> report = Check(store, {}, parent);
    if (!report)
        return;
    if (report->Clean())
        ShowMessage(Format(Sj("発行済み書類の記録と控えを %d 件確かめました。\r"
                              "すべて発行したときのままです。"),
                           {static_cast<int>(report->checked)}),
                    MsgIcon::Information, MsgButtons::OK, parent);
    else
        ShowMessage(Findings(*report), MsgIcon::Warning, MsgButtons::OK, parent);
}

bool VerifyBeforeBackup(IIssueStore& store, QWidget* parent) {
    const std::optional<TVerifyReport> report = Check(store, {}, parent);
    if (!report)
        return false;
    if (report->Clean())
        return true;
    // Findings do not forbid the backup; an answer other than Yes stops it.
    return ShowMessage(Findings(*report) + Sj("\rこのままバックアップを作りますか?"),
                       MsgIcon::Confirmation, MsgButtons::YesNo, parent) == ModalResult::Yes;
}

void ExportPeriod(IIssueStore& store, QWidget* parent) {
    const std::optional<TVerifyPeriod> period = AskPeriod(parent);
    if (!period)
        return;
    const std::optional<QString> folder = ChooseDirectory(
        QStringLiteral("書き出す先の空のフォルダ"),
        QFile::decodeName(QByteArray::fromStdString(paths::DocumentsDir())), parent);
    if (!folder)
        return;
    // The check comes after both questions, so giving up either one costs no wait, and before the
    // export, which writes its report.
    const std::optional<TVerifyReport> report = Check(store, *period, parent);
    if (!report)
        return;
    const std::string dir = QFile::encodeName(*folder).toStdString();
    // ExportIssuedPeriod reports failure by a non-empty message; an empty one means the files were
    // written.
    if (const std::string failed =
            ExportIssuedPeriod(store, period->from, period->to, ReportText(*report, *period), dir);
        !failed.empty()) {
        ShowMessage(failed, MsgIcon::Error, MsgButtons::OK, parent);
        return;
    }
    const std::string written =
        Format(Sj("%s から %s までに発行した書類の記録、控えと検証の結果を %s に書き出しました。"),
               {period->from, period->to, paths::ForMessage(dir)});
    // Findings do not hold back the export. The files are already written here, and the problems
    // are added to the message that says where.
    if (report->Clean())
        ShowMessage(written, MsgIcon::Information, MsgButtons::OK, parent);
    else
        ShowMessage(written + "\r\r" + Findings(*report), MsgIcon::Warning, MsgButtons::OK, parent);
}

} // namespace archivecommand

/*
 * Checks the archive of issued documents and exports a period of it, as commands without a window.
 * Run validates the arguments before any setting or database is touched, then runs the chosen
 * command inside TellingDatabaseFailures, which turns failures into a message and an exit code.
 * Both commands open the archive the settings name and verify it first; the export then writes the
 * documents together with the result of that check.
 */
#include "ui/print/ArchiveCommands.h"

#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/platform/Cp932.h"
#include "core/settings/StoredSettings.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/ExportIssued.h"
#include "core/usecases/HistoryDatabase.h"
#include "core/usecases/VerifyArchive.h"
#include "ui/print/CommandSupport.h"

#include <QDate>
#include <QDir>

#include <memory>
#include <optional>

namespace {

using commandsupport::Failure;
using commandsupport::Utf8;

constexpr int kDone = 0;
// The same value as the exit code TellingFailures gives for a failed command, so 1 from --verify
// means either findings or a check that could not be carried out.
constexpr int kFound = 1;
constexpr int kBadArguments = 2;

constexpr const char* kVerify = "--verify";
constexpr const char* kExport = "--export-issued";

// The archive of the settings' mode: the server's records, or the data
// directory's Issued folder with the records of its Kestrin.db when it has
// them (a database of an earlier schema has no chain yet to compare with).
class TArchive final {
  public:
    // Leaves one of three states: records alone (server), files alone, or files with records.
    // Verify and Store tell the server case by m_files being null, so m_files must stay unset
    // there.
    explicit TArchive(const TStoredSettings& settings) : m_dataPath(settings.DataPath) {
        if (!settings.Database.Connection.empty()) {
            m_connection = std::make_unique<db::PgConnection>(settings.Database.Connection);
            db::Migrate(*m_connection);
            m_records = std::make_unique<TDbIssueStore>(*m_connection, Sj("サーバー"));
            return;
        }
        // The folder is usable without a database: OpenHistoryDatabase may give null, and
        // m_records then stays null too.
        m_files = std::make_unique<TIssuedFolderStore>(m_dataPath);
        m_connection = OpenHistoryDatabase(m_dataPath);
        if (m_connection && db::SchemaVersionOf(*m_connection) >= db::CurrentSchemaVersion())
            m_records = std::make_unique<TDbIssueStore>(*m_connection, Sj("Kestrin.db"));
    }

    TVerifyReport Verify(const TVerifyPeriod& period) {
        // Without files the records are certain to exist, since the constructor's server branch
        // sets them; the folder check below takes a pointer because there they may be missing.
        if (!m_files)
            return VerifyIssueRecords(*m_records, period, {});
        return VerifyIssuedFolder(m_dataPath, m_records.get(), period, {});
    }
    // The cast gives both branches of the conditional the type IIssueStore&, so it yields a
    // reference to the store itself.
    IIssueStore& Store() { return m_files ? *m_files : static_cast<IIssueStore&>(*m_records); }

  private:
    std::string m_dataPath;
    // Declared before m_records, so it is destroyed after the store that was built on it.
    std::unique_ptr<db::ISqlConnection> m_connection;
    std::unique_ptr<TDbIssueStore> m_records;
    std::unique_ptr<IIssueStore> m_files;
};

// The length test holds the text to ten characters, which PeriodOf's comparison relies on; the
// parse rejects days that do not exist, such as 2023-02-30.
bool IsDay(const QString& text) {
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// FROM TO as given at `at` of `arguments`; nothing when they are no period.
std::optional<TVerifyPeriod> PeriodOf(const QStringList& arguments, int at) {
    // value() gives an empty string past the end of the list, so a missing FROM or TO fails IsDay
    // instead of reading out of range.
    const QString from = arguments.value(at);
    const QString to = arguments.value(at + 1);
    // Year, month and day have fixed widths, so comparing the texts compares the days:
    // "2024-09-30" sorts before "2024-10-01" at the sixth character. Equal days pass and make a
    // period of one day.
    if (!IsDay(from) || !IsDay(to) || from > to)
        return std::nullopt;
    return TVerifyPeriod{from.toStdString(), to.toStdString()};
}

void TellFindings(const TVerifyReport& report, std::ostream& err) {
    for (const std::string& problem : report.problems)
        err << "kestrin: " << problem << '\n';
}

int Verify(const TVerifyPeriod& period, std::ostream& err) {
    TArchive archive(commandsupport::CommandSettings(err));
    const TVerifyReport report = archive.Verify(period);
    TellFindings(report, err);
    return report.Clean() ? kDone : kFound;
}

int Export(const TVerifyPeriod& period, const std::string& dir, std::ostream& err) {
    TArchive archive(commandsupport::CommandSettings(err));
    const TVerifyReport report = archive.Verify(period);
    // A non-empty return is the reason the export failed. Throwing here skips the findings below,
    // whose text says that the export was written.
    if (const std::string failed = ExportIssuedPeriod(archive.Store(), period.from, period.to,
                                                      ReportText(report, period), dir);
        !failed.empty())
        throw Failure{Utf8(failed)};
    if (!report.Clean()) {
        err << "kestrin: 書き出しましたが、検証で次のことが見つかりました（" << kPeriodReportName
            << " にも書いてあります）。\n";
        TellFindings(report, err);
    }
    // Findings do not change the exit code: the export is done, and the report among its files
    // carries them.
    return kDone;
}

} // namespace

namespace archivecommands {

std::string Usage() {
    return "  --verify [FROM TO]    発行済み書類の記録と控えがすべて発行したときのままか確かめ\n"
           "                        ます (FROM TO は発行日の期間、YYYY-MM-DD)。違いがあれば\n"
           "                        一つずつ標準エラーに書いて 1 で終わります。\n"
           "  --export-issued FROM TO DIR\n"
           "                        期間に発行した書類の記録 (CSV)、控え、検証の結果を\n"
           "                        新しいフォルダー DIR に書き出します。\n";
}

bool IsCommand(const char* argument) {
    return std::string_view(argument) == kVerify || std::string_view(argument) == kExport;
}

int Run(const QStringList& arguments, std::ostream& err) {
    if (arguments.value(0) == QLatin1String(kVerify)) {
        // --verify alone takes a default period, which stands for the whole archive.
        const std::optional<TVerifyPeriod> period =
            arguments.size() == 1 ? std::optional<TVerifyPeriod>(TVerifyPeriod{})
                                  : PeriodOf(arguments, 1);
        // The count is tested besides the period because PeriodOf looks at two places only:
        // `--verify FROM TO extra` gives a valid period but has four arguments.
        if (!period || (arguments.size() != 1 && arguments.size() != 3)) {
            err << "kestrin: --verify [FROM TO] の形で指定して下さい（FROM と TO は発行日、"
                   "YYYY-MM-DD、FROM は TO より前）。\n";
            return kBadArguments;
        }
        return commandsupport::TellingDatabaseFailures(err, [&] { return Verify(*period, err); });
    }
    const std::optional<TVerifyPeriod> period = PeriodOf(arguments, 1);
    // The count is tested before arguments[3] is read; the short circuit keeps that index in
    // range.
    if (arguments.value(0) != QLatin1String(kExport) || !period || arguments.size() != 4 ||
        arguments[3].isEmpty()) {
        err << "kestrin: --export-issued FROM TO DIR の形で指定して下さい（FROM と TO は"
               "発行日、YYYY-MM-DD、FROM は TO より前）。\n";
        return kBadArguments;
    }
    // Made absolute against the current directory, so the export gets a path that no longer
    // depends on it.
    const std::string dir = QDir::current().absoluteFilePath(arguments[3]).toStdString();
    return commandsupport::TellingDatabaseFailures(err, [&] { return Export(*period, dir, err); });
}

} // namespace archivecommands

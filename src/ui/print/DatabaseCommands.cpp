/*
 * Moves data between a data directory and the server's database, and writes the document history
 * to a file. Run looks the option up in a table, checks that it has exactly one operand, makes
 * that path absolute and calls the table's function. Those functions throw Failure for whatever
 * stops them, and RunCommand turns that into a message and exit code 1. The two directory commands
 * need a configured server, while the history export falls back to the data directory's own
 * database.
 */
#include "ui/print/DatabaseCommands.h"

#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"
#include "core/settings/StoredSettings.h"
#include "core/store/DbDocumentHistory.h"
#include "core/usecases/ExportDataDirectory.h"
#include "core/usecases/ExportHistory.h"
#include "core/usecases/HistoryDatabase.h"
#include "core/usecases/ImportDataDirectory.h"
#include "ui/print/CommandSupport.h"

#include <QDir>

#include <array>
#include <memory>
#include <string_view>

namespace {

using commandsupport::Failure;
using commandsupport::Utf8;

constexpr int kDone = 0;
constexpr int kBadArguments = 2;

// One row of the command table. `run` gets an absolute path and may throw, so it is to be called
// through RunCommand.
struct TCommand {
    std::string_view option;
    std::string_view operand; // the name of its one argument in messages
    int (*run)(const std::string& path, std::ostream& err);
};

// The server the settings name, with the schema; a failure when they name none.
std::unique_ptr<db::PgConnection> Server(const TStoredSettings& settings) {
    if (settings.Database.Connection.empty())
        throw Failure{"サーバーのデータベースが設定されていません。Kestrin.INI の [Database] の "
                      "Connection か環境変数 KESTRIN_DATABASE で接続先を指定して下さい。"};
    auto server = std::make_unique<db::PgConnection>(settings.Database.Connection);
    // Brings the schema up to date before anyone uses the connection, so even an export may change
    // the server's schema.
    db::Migrate(*server);
    return server;
}

// The use cases report success as an empty text; anything else is a code page 932 message and ends
// the command with exit code 1.
int Outcome(const std::string& problem) {
    if (!problem.empty())
        throw Failure{Utf8(problem)};
    return kDone;
}

int ImportDirectory(const std::string& dir, std::ostream& err) {
    const TStoredSettings settings = commandsupport::CommandSettings(err);
    // Tested before the server is opened, so a mistyped directory ends the command without
    // connecting or migrating.
    if (!QDir(QString::fromStdString(dir)).exists())
        throw Failure{"データフォルダーがありません: " + dir};
    const std::unique_ptr<db::PgConnection> server = Server(settings);
    // May be null when the directory has no history database; the import is then handed a null
    // pointer for it.
    const std::unique_ptr<db::ISqlConnection> history = OpenHistoryDatabase(dir);
    // Throws when the import fails, so the list of files left behind is printed only after a
    // successful one.
    const int status = Outcome(ImportDataDirectory(*server, dir, history.get(), settings.Options));
    // For information only: files not taken leave the exit code at 0.
    for (const std::string& path : FilesNotTaken(dir))
        err << "kestrin: 取り込んでいないファイル (元の場所に残っています): " << path << '\n';
    return status;
}

int ExportDirectory(const std::string& dir, std::ostream& err) {
    const std::unique_ptr<db::PgConnection> server = Server(commandsupport::CommandSettings(err));
    return Outcome(ExportDataDirectory(*server, dir));
}

// The server's history in the server mode, else the data directory's.
int ExportVersions(const std::string& file, std::ostream& err) {
    const TStoredSettings settings = commandsupport::CommandSettings(err);
    // Held through the interface so that either kind of connection fits. It is declared before
    // `history`, which is built on it, and so outlives it.
    std::unique_ptr<db::ISqlConnection> database;
    if (settings.Database.Connection.empty()) {
        database = OpenHistoryDatabase(settings.DataPath);
        // Only this branch can come back empty; Server throws instead of returning null.
        if (!database)
            throw Failure{"書類の履歴のデータベースがありません: " +
                          HistoryDatabasePath(settings.DataPath)};
    } else {
        database = Server(settings);
    }
    TDbDocumentHistory history(*database);
    return Outcome(ExportHistory(history, file));
}

// IsCommand and Run both search this table, so a new row is recognised and run without further
// code. The array size, the usage text and Run's message for an unknown option have to be changed
// along with it.
constexpr std::array<TCommand, 3> kCommands{{
    {"--import-data-directory", "DIR", ImportDirectory},
    {"--export-data-directory", "DIR", ExportDirectory},
    {"--export-history", "FILE", ExportVersions},
}};

// The result points into the constant table, not at `argument`, so it stays valid after a
// temporary string passed in is gone.
const TCommand* CommandOf(std::string_view argument) {
    for (const TCommand& command : kCommands)
        if (command.option == argument)
            return &command;
    return nullptr;
}

int RunCommand(const TCommand& command, const std::string& path, std::ostream& err) {
    return commandsupport::TellingDatabaseFailures(err, [&] { return command.run(path, err); });
}

} // namespace

namespace databasecommands {

std::string Usage() {
    return "  --import-data-directory DIR\n"
           "                        データフォルダー DIR の書類、インデックス、発行済み書類の\n"
           "                        記録と控え、書類の履歴 (Kestrin.db) を空のサーバーの\n"
           "                        データベースに取り込みます。\n"
           "  --export-data-directory DIR\n"
           "                        サーバーの書類とインデックス、発行済み書類の記録と控えを\n"
           "                        空か新しいフォルダー DIR にファイルとして書き出します。\n"
           "  --export-history FILE\n"
           "                        書類の履歴のすべての版を CSV ファイル FILE に書き出します\n"
           "                        (サーバーを使うときはサーバーの履歴)。\n";
}

bool IsCommand(const char* argument) {
    return CommandOf(argument) != nullptr;
}

int Run(const QStringList& arguments, std::ostream& err) {
    // The empty list is tested first, so arguments[0] is read only when it exists.
    const TCommand* command = arguments.isEmpty() ? nullptr : CommandOf(arguments[0].toStdString());
    // An unknown option gets all three forms; a known one with the wrong operands gets just its
    // own form, below.
    if (!command) {
        err << "kestrin: --import-data-directory DIR, --export-data-directory DIR か "
               "--export-history FILE の形で指定して下さい。\n";
        return kBadArguments;
    }
    // An empty operand is refused because absoluteFilePath would turn it into the current
    // directory, and the command would then work on that.
    if (arguments.size() != 2 || arguments[1].isEmpty()) {
        err << "kestrin: " << command->option << ' ' << command->operand
            << " の形で指定して下さい。\n";
        return kBadArguments;
    }
    // A relative operand is resolved against the current directory, and an absolute one stays as
    // given: `out` run from /work becomes /work/out.
    const std::string path = QDir::current().absoluteFilePath(arguments[1]).toStdString();
    return RunCommand(*command, path, err);
}

} // namespace databasecommands

/*
 * Runs the import or export of a master list from the command line. Run() checks the arguments,
 * RunOption() picks the direction and the list, and the Import() and Export() templates do the
 * work for either record type through a TList. Problems with files and the database travel as
 * Failure exceptions to TellingFailures(), while bad rows are reported by Import() itself through
 * its return value.
 */
#include "ui/masters/MasterCommand.h"

#include "core/masters/DbMasterStore.h"
#include "core/masters/MasterCsv.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/settings/StoredSettings.h"
#include "ui/masters/CsvFile.h"
#include "ui/masters/ProgramDatabase.h"
#include "ui/print/CommandSupport.h"

#include <limits>
#include <optional>

namespace {

using commandsupport::Failure;
using commandsupport::Utf8;

// These become the results of Run(), so scripts that call the program may depend on the numbers.
constexpr int kDone = 0;
constexpr int kBadRows = 1;
constexpr int kBadArguments = 2;

// What a file of one list is read from and written to.
template <typename Record> struct TList {
    TCsvRead<Record> (*read)(std::string_view, const CsvProgress&);
    std::string (*write)(const std::vector<Record>&);
};

// Each pairs the reader and the writer of one record type; the template argument keeps customers
// and items from being mixed.
const TList<TCustomer> kCustomers{ReadCustomerCsv, CustomerCsv};
const TList<TItem> kItems{ReadItemCsv, ItemCsv};

TStoredSettings Settings(std::ostream& err) {
    const TIniFile ini(SettingsFilePath());
    // Messages from reading the settings are passed on to `err`, and the command goes on with what
    // was read.
    return ReadStoredSettings(
        ini, [&err](const std::string& message) { err << "kestrin: " << Utf8(message) << '\n'; });
}

std::string FileBytes(const QString& path) {
    std::string bytes;
    if (const std::optional<QString> problem = ReadCsvFile(path, bytes))
        throw Failure{problem->toStdString()};
    return bytes;
}

void WriteFile(const QString& path, const std::string& bytes) {
    if (const std::optional<QString> problem = WriteCsvFile(path, bytes))
        throw Failure{problem->toStdString()};
}

// Every row or none: a file with a bad row imports nothing.
template <typename Record>
int Import(const TList<Record>& list, const QString& path, std::ostream& err) {
    // The empty progress callback: nothing shows progress here.
    const TCsvRead<Record> read = list.read(FileBytes(path), {});
    const std::string file = path.toStdString();
    for (const std::string& line : ProblemLines(read))
        err << "kestrin: " << file << ": " << Utf8(line) << '\n';
    if (!read.Good()) {
        err << "kestrin: " << file << " は取り込みませんでした。\n";
        return kBadRows;
    }
    // Opened only once the file has proved good, so a bad file never reaches the database.
    const std::unique_ptr<db::ISqlConnection> database = OpenProgramDatabase(Settings(err));
    TDbMasterStore<Record>(*database).Import(read.Records());
    return kDone;
}

template <typename Record>
int Export(const TList<Record>& list, const QString& path, std::ostream& err) {
    const std::unique_ptr<db::ISqlConnection> database = OpenProgramDatabase(Settings(err));
    // An empty search text with the largest 32-bit limit, 2147483647, asks for the whole list. The
    // search runs before WriteFile() is entered, so a database error leaves an existing file as it
    // was.
    WriteFile(path, list.write(TDbMasterStore<Record>(*database).Search(
                        "", std::numeric_limits<std::int32_t>::max())));
    return kDone;
}

int RunOption(const QString& option, const QString& path, std::ostream& err) {
    if (option == QLatin1String("--import-customers"))
        return Import(kCustomers, path, err);
    if (option == QLatin1String("--import-items"))
        return Import(kItems, path, err);
    if (option == QLatin1String("--export-customers"))
        return Export(kCustomers, path, err);
    // What remains is --export-items, because Run() has let only the four known options through. A
    // new option needs a branch here as well as an entry in IsMasterOption().
    return Export(kItems, path, err);
}

} // namespace

namespace mastercommand {

bool IsMasterOption(const QString& argument) {
    for (const char* option :
         {"--import-customers", "--import-items", "--export-customers", "--export-items"})
        if (argument == QLatin1String(option))
            return true;
    return false;
}

int Run(const QStringList& arguments, std::ostream& err) {
    // The count is tested first, so that arguments[0] and arguments[1] exist when they are read.
    if (arguments.size() != 2 || !IsMasterOption(arguments[0]) || arguments[1].isEmpty()) {
        err << "kestrin: " << (arguments.isEmpty() ? std::string() : arguments[0].toStdString())
            << " FILE の形で、ファイルを一つ指定して下さい。\n";
        return kBadArguments;
    }
    return commandsupport::TellingFailures(err, [&] {
        try {
            return RunOption(arguments[0], arguments[1], err);
        } catch (const db::SqlError& error) {
            // Turned into a Failure inside the callback, so TellingFailures() reports it like a
            // file that cannot be read.
            throw Failure{std::string("データベースを使えません: ") + error.what()};
        }
    });
}

} // namespace mastercommand

/*
 * Reads a whole data directory into memory, copies it into a server database in one transaction,
 * then has the files worked out again from the server and compares them with what was read. The
 * order matters: history versions go in first because slots refer to their ids, then the slots,
 * then the issued log, and the comparison comes last. A refusal is thrown as TRefused, which
 * leaves the transaction as an exception and becomes the returned text. FilesNotTaken uses the
 * same reading step to learn which files an import covers.
 */
#include "core/usecases/ImportDataDirectory.h"

#include "core/db/Dialect.h"
#include "core/db/Schema.h"
#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/IssueChain.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"
#include "core/platform/Sha256.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/DbIssueStore.h"
#include "core/store/DocumentHistory.h"
#include "core/usecases/ExportDataDirectory.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <system_error>

namespace {

using db::Value;

// The largest file taken in: far above any slot image, log or kept copy.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// The versions table's columns but the id, which the server gives anew; a
// version's image is in a table of its own.
constexpr std::string_view kVersionColumns =
    "slot, comment, saved_at, customer_code, atena1, atena2, simei, doc_date,"
    " doc_date_iso, hyojun_rate, hyojun_uriage, hyojun_syohi, keigen_rate, keigen_uriage,"
    " keigen_syohi, tax_included, tax_excluded, item_names, origin";
// Must equal the number of names in kVersionColumns: it sizes the placeholder list and the span of
// bound values, and as an index it finds the image selected after them.
constexpr std::size_t kVersionColumnCount = 19;
// Positions in kVersionColumns counted from 0; reordering that list means changing these as well.
constexpr std::size_t kSlotColumn = 0;
constexpr std::size_t kSavedAtColumn = 2;
constexpr std::size_t kImageColumn = kVersionColumnCount; // read after the others

// Thrown while the directory is read or taken in: the reason (code page 932).
struct TRefused {
    std::string reason;
};

// A file's bytes; nothing when there is no such file.
std::optional<std::string> ReadFile(const std::string& path) {
    // One byte more than the limit is asked for, so a file of exactly 268435456 bytes passes while
    // a longer one is noticed without being read whole.
    filebytes::Contents read = filebytes::ReadPrefix(path, kMaxFileBytes + 1);
    // A missing file is an ordinary answer, since slots and copies may be absent; the other
    // failures throw, so that data is not left behind silently.
    switch (read.status) {
    case filebytes::Status::Missing:
        return std::nullopt;
    case filebytes::Status::NotRegular:
        throw TRefused{paths::ForMessage(path) + Sj(" は通常のファイルではありません。")};
    case filebytes::Status::Unreadable:
        throw TRefused{paths::ForMessage(path) + Sj(" を読めません。\r") + ErrnoText(read.error)};
    case filebytes::Status::Ok:
        break;
    }
    if (read.bytes.size() > kMaxFileBytes)
        throw TRefused{paths::ForMessage(path) + Sj(" は大きすぎます。")};
    // The bytes are a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(read.bytes);
}

std::time_t ModifiedAt(const std::string& path) {
    struct stat status {};
    // The current time stands in when the file cannot be examined, so that a version still gets a
    // time.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mtime : std::time(nullptr);
}

// What the directory holds, as read before anything is written.
struct TSource {
    std::map<int, std::string> slots; // slot number: the data file's bytes
    indexfile::List index = indexfile::EmptyList();
    std::vector<TIssueRow> issued;             // each with its hash in the log's chain
    // Runs parallel to issued: entry i belongs to issued[i].
    std::vector<std::string> previous;         // the hash each follows
    std::map<std::string, std::string> copies; // a record's copy name: its bytes
    std::vector<TDataDirectoryFile> files;     // every file taken, by path
};

TSource ReadSource(const std::string& dir) {
    TSource source;
    for (int slot = 1; slot <= indexfile::kSlotCount; ++slot) {
        const std::string path = datafile::DataFileName(dir, indexfile::SlotNumber(slot));
        if (std::optional<std::string> bytes = ReadFile(path)) {
            // The bytes are kept twice, by slot number for the inserts and by path for the final
            // comparison, so they are copied here and moved only in the next step.
            source.slots[slot] = *bytes;
            source.files.push_back({path, std::move(*bytes)});
        }
    }
    const std::string indexPath = indexfile::IndexFileName(dir);
    if (std::optional<std::string> bytes = ReadFile(indexPath)) {
        source.index = indexfile::ParseIndex(*bytes, "");
        source.files.push_back({indexPath, std::move(*bytes)});
    }
    const TLoadedIssueLog loaded = LoadIssueLog(dir);
    // A message from loading the log refuses the directory before a row is used.
    if (!loaded.message.empty())
        throw TRefused{loaded.message};
    for (const TIssueRowView& row : loaded.log.rows) {
        source.issued.push_back(RowOf(row));
        const std::string copyFile(row.CopyFile);
        const std::string path = IssuedDir(dir) + "/" + copyFile;
        // A copy named by several rows is read once. If its file is missing the row is still
        // taken, only without a copy.
        if (copyFile.empty() || source.copies.count(copyFile))
            continue;
        if (std::optional<std::string> bytes = ReadFile(path)) {
            source.copies[copyFile] = *bytes;
            source.files.push_back({path, std::move(*bytes)});
        }
    }
    // The log as the server writes it back: a row written before the chain
    // existed gets its place in it now (and the log today's header).
    const std::vector<TChainLink> chain =
        ChainOfRows(loaded.log.rows, [&](const TIssueRowView& row) {
            // The chain covers the hash of the copy's bytes; a row without a copy contributes an
            // empty text.
            const auto copy = source.copies.find(std::string(row.CopyFile));
            return copy == source.copies.end() ? std::string() : Sha256Hex(copy->second);
        });
    // Link i is taken to belong to row i. The row's own hash is replaced by the chain's, and
    // previous grows in step with issued.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        source.issued[i].RecordHash = chain[i].hash;
        source.previous.push_back(chain[i].previous);
    }
    // The views are made anew from source.issued, because those rows now carry the chain's hashes
    // and the loaded ones may not.
    std::vector<TIssueRowView> views;
    for (const TIssueRow& row : source.issued)
        views.push_back(ViewOf(row));
    std::vector<const TIssueRowView*> rows;
    for (const TIssueRowView& view : views)
        rows.push_back(&view);
    // The expected log is the text made from these rows, not the file's own bytes; otherwise an
    // older log would fail the final comparison.
    if (loaded.log.text)
        source.files.push_back({IssueLogPath(dir), IssueLogCsv(rows)});
    // FirstDifference walks two lists side by side, so this one needs a fixed order by path that
    // matches the order of the server's list.
    std::sort(source.files.begin(), source.files.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return source;
}

void RefuseUnlessEmpty(db::ISqlConnection& server) {
    // The three counts are added into one number: no slots, 2 versions and 1 issued row give 3,
    // which is refused. The tables must exist by now, so Migrate has to come first.
    const std::vector<db::Row> counts =
        server.Query("SELECT (SELECT count(*) FROM slots) + (SELECT count(*) FROM versions)"
                     " + (SELECT count(*) FROM issued)");
    if (counts.at(0).Int(0) > 0)
        throw TRefused{Sj("サーバーのデータベースは空ではありません。データフォルダーは空の"
                          "データベースにだけ取り込めます。")};
}

// A slot's version: its id and when it was saved.
struct TSlotVersion {
    std::int64_t id = 0;
    std::string savedAt;
};

// Copies every version of the local history, oldest first; returns for each
// slot the newest version whose image is the slot file's.
std::map<int, TSlotVersion> CopyHistory(db::ISqlConnection& local, db::ISqlConnection& server,
                                        const TSource& source) {
    std::map<int, TSlotVersion> matching;
    const std::string insert = "INSERT INTO versions (" + std::string(kVersionColumns) + ")" +
                               db::ValuesClause(kVersionColumnCount) + " RETURNING id";
    // Reading by id makes the server hand out its new ids in the same order, so newer versions
    // keep the higher ids that TakeSlots compares.
    for (const db::Row& version :
         local.Query("SELECT " + std::string(kVersionColumns) +
                     ", image FROM versions JOIN version_images ON version_id = id ORDER BY id")) {
        // The span stops before the image, the last column read, which goes into version_images
        // instead.
        const std::span<const Value> fields(version.columns.data(), kVersionColumnCount);
        // The local id is not carried over; the id returned here ties the image and later the slot
        // to the new version.
        const std::int64_t id = server.Query(insert, fields).at(0).Int(0);
        const std::vector<Value> image{id, version.columns.at(kImageColumn)};
        server.Execute("INSERT INTO version_images (version_id, image) VALUES (?, ?)", image);
        const int slot = static_cast<int>(version.Int(kSlotColumn));
        const auto file = source.slots.find(slot);
        // Later matches replace earlier ones: if local versions 3 and 7 of a slot both hold the
        // file's bytes, the entry ends with the new id of version 7.
        if (file != source.slots.end() && file->second == version.Bytes(kImageColumn))
            matching[slot] = {id, version.Text(kSavedAtColumn)};
    }
    return matching;
}

// A version for a slot file that the history does not hold.
TSlotVersion RecordSlotFile(db::ISqlConnection& server, const std::string& dir, int slot,
                            const std::string& image, const std::string& comment,
                            const TOptionRec& options) {
    const std::string path = datafile::DataFileName(dir, indexfile::SlotNumber(slot));
    TDocument doc;
    doc.ClearDocument();
    // The image is parsed to obtain the fields a version lists beside it. A file that does not
    // parse refuses the whole import, not just its slot.
    if (datafile::ParseImage(image, doc).status != datafile::ReadStatus::Ok)
        throw TRefused{paths::ForMessage(path) + Sj(" は壊れているため取り込めません。")};
    WorkOutAccount(doc, options);
    // The file's modification time serves as the time of saving, since no version in the history
    // tells it.
    const TDocumentVersion version =
        VersionOf(doc, options, image, DocumentId::Slot(slot), comment, ModifiedAt(path));
    return {TDbDocumentHistory(server).Insert(version, TDbDocumentHistory::VersionOrigin::SlotFile),
            version.savedAt};
}

// The slots with their index rows. The slot the index stars is the one saved
// last, which the server tells by its version being the newest of the slots'.
void TakeSlots(db::ISqlConnection& server, const std::string& dir, const TSource& source,
               std::map<int, TSlotVersion> versions, const TOptionRec& options) {
    // The index counts its starred slot from 0 and slot numbers begin at 1, so a starred value of
    // 4 means slot 5.
    const int starred = source.index.starred + 1;
    std::vector<int> order;
    for (const auto& [slot, image] : source.slots)
        if (slot != starred)
            order.push_back(slot);
    // The starred slot goes last, so that a version recorded for it gets a later id than the
    // others. With slots 1, 2 and 5 filled and 2 starred, the order is 1, 5, 2. A starred slot
    // without a file is not added.
    if (source.slots.count(starred))
        order.push_back(starred);
    std::int64_t newest = 0;
    for (const int slot : order) {
        // Index rows count from 0, so slot 1 uses row 0.
        const std::string& row = source.index.rows.at(static_cast<std::size_t>(slot - 1));
        const std::string comment = indexfile::RowComment(row);
        auto found = versions.find(slot);
        // A slot gets a new version when none holds its image, and the starred slot also when its
        // match is older than another slot's. If slot 5 is starred with version 8 while slot 1 has
        // version 12, slot 5 is recorded again so that its id comes out above 12.
        if (found == versions.end() || (slot == starred && found->second.id < newest))
            found =
                versions
                    .insert_or_assign(slot, RecordSlotFile(server, dir, slot, source.slots.at(slot),
                                                           comment, options))
                    .first;
        // Holds the highest version id of the slots done so far, which for the starred slot,
        // coming last, means all the others.
        newest = std::max(newest, found->second.id);
        // Six values fill seven columns, in their order, because change_count is the fixed 1 in
        // the statement. Image and comment are bound as blobs to be stored as raw bytes.
        const std::vector<Value> values{std::int64_t{slot},      db::Blob{source.slots.at(slot)},
                                        indexfile::RowDate(row), db::Blob{comment},
                                        found->second.savedAt,   found->second.id};
        server.Execute("INSERT INTO slots (slot, image, saved_date, comment, saved_at,"
                       " change_count, version_id) VALUES (?, ?, ?, ?, ?, 1, ?)",
                       values);
    }
}

void TakeIssued(db::ISqlConnection& server, const TSource& source) {
    TDbIssueStore store(server, Sj("サーバーのデータベース"));
    // Rows go in by log order, each with the hash it follows, so the server holds the same chain
    // as the one worked out in ReadSource.
    for (std::size_t i = 0; i < source.issued.size(); ++i) {
        const TIssueRow& row = source.issued[i];
        const auto copy = source.copies.find(row.CopyFile);
        // A row without a copy passes nullopt, which stays distinct from a copy file of zero
        // bytes.
        store.Insert(row,
                     copy == source.copies.end() ? std::nullopt
                                                 : std::optional<std::string>(copy->second),
                     source.previous[i]);
    }
}

// The first file that the server's data would not write back as it is.
std::optional<std::string> FirstDifference(const std::vector<TDataDirectoryFile>& source,
                                           const std::vector<TDataDirectoryFile>& written) {
    // With both ends given, the walk stops at the end of the shorter list: for A, B, C against A,
    // B it stops at C, which is then named.
    const auto [a, b] = std::mismatch(source.begin(), source.end(), written.begin(), written.end());
    if (a != source.end())
        return a->path;
    // The directory's list ran out first, so the server would write a file that the directory does
    // not have.
    if (b != written.end())
        return b->path;
    return std::nullopt;
}

void CheckWritesBack(db::ISqlConnection& server, const std::string& dir, const TSource& source) {
    // Runs inside the transaction, so it sees the rows just inserted and can still refuse them. It
    // is given dir so that its paths take the same form as those of ReadSource.
    const TServerDataFiles written = ServerDataFiles(server, dir);
    if (!written.error.empty())
        throw TRefused{written.error};
    if (const std::optional<std::string> differs = FirstDifference(source.files, written.files))
        throw TRefused{paths::ForMessage(*differs) +
                       Sj(" はサーバーに移すと同じ形で書き戻せないため、取り込みを取り消しました"
                          "。")};
}

} // namespace

std::string ImportDataDirectory(db::ISqlConnection& server, const std::string& dir,
                                db::ISqlConnection* localHistory, const TOptionRec& options) {
    try {
        // The directory is read in full before the server is touched, so a bad file is refused
        // without even a change of schema.
        const TSource source = ReadSource(dir);
        // The schema is brought up to date outside the transaction, so it remains when the import
        // is refused afterwards.
        db::Migrate(server);
        db::InTransaction(server, [&] {
            RefuseUnlessEmpty(server);
            std::map<int, TSlotVersion> versions;
            if (localHistory)
                versions = CopyHistory(*localHistory, server, source);
            TakeSlots(server, dir, source, std::move(versions), options);
            TakeIssued(server, source);
            CheckWritesBack(server, dir, source);
        });
        return {};
    } catch (const TRefused& refused) {
        return refused.reason;
    } catch (const db::SqlError& error) {
        return Sj("データベースに取り込めませんでした。何も取り込んでいません。\r") + error.what();
    }
}

std::vector<std::string> FilesNotTaken(const std::string& dir) {
    std::set<std::string> taken;
    try {
        for (const TDataDirectoryFile& file : ReadSource(dir).files)
            taken.insert(file.path);
    } catch (const TRefused&) {
        // A directory that the import would refuse while reading gives an empty list.
        return {};
    }
    const std::string history = paths::DataFile(dir, "Kestrin.db");
    // The history database reaches the import by its own connection, not through ReadSource, so it
    // is added here together with the side files SQLite keeps next to it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        taken.insert(history + suffix);
    std::vector<std::string> left;
    std::error_code error;
    // The error code forms end the walk at an unreadable folder and keep what was found so far,
    // instead of raising.
    for (auto entry = std::filesystem::recursive_directory_iterator(dir, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        const std::string path = entry->path().string();
        // Paths are compared as text, which works only while both sides are built from dir in the
        // same way.
        if (entry->is_regular_file(error) && !taken.count(path))
            left.push_back(path);
    }
    std::sort(left.begin(), left.end());
    return left;
}

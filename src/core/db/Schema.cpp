#include "core/db/Schema.h"

#include "core/db/Dialect.h"

#include <array>
#include <string>

namespace db {

namespace {

const std::array<Migration, 8> kMigrations{{
    {1,
     {
         // Every saved document: the data file image as saved and what the
         // history searches by, figures as the issued log's row takes them.
         "CREATE TABLE versions ("
         " id {id},"
         " slot BIGINT NOT NULL,"
         " comment {bytes} NOT NULL," // code page 932, as typed
         " saved_at TEXT NOT NULL,"   // local time, 2026-12-20 10:29:24
         " customer_code TEXT NOT NULL,"
         " atena1 TEXT NOT NULL,"
         " atena2 TEXT NOT NULL,"
         " simei TEXT NOT NULL,"
         " doc_date TEXT NOT NULL,"
         " doc_date_iso TEXT," // NULL where the era is not known
         " hyojun_rate BIGINT NOT NULL,"
         " hyojun_uriage BIGINT NOT NULL,"
         " hyojun_syohi BIGINT NOT NULL,"
         " keigen_rate BIGINT," // NULL without reduced-rate lines
         " keigen_uriage BIGINT,"
         " keigen_syohi BIGINT,"
         " tax_included BIGINT NOT NULL," // the amount invoiced
         " tax_excluded BIGINT NOT NULL,"
         " item_names TEXT NOT NULL," // one a line
         " origin TEXT NOT NULL"      // 'save', or 'slot file' at the first start
         ")",
         // Apart from the fields, so that a search reads only those.
         "CREATE TABLE version_images ("
         " version_id BIGINT PRIMARY KEY REFERENCES versions (id),"
         " image {bytes} NOT NULL" // the data file's 2,400 bytes
         ")",
         "CREATE INDEX versions_by_customer ON versions (customer_code, id)",
         "CREATE INDEX versions_by_date ON versions (doc_date_iso, id)",
         "CREATE INDEX versions_by_amount ON versions (tax_included, id)",
         "CREATE INDEX versions_by_slot ON versions (slot, id)",
         // The slots of the server mode: the data file image and the index
         // row's fields of each filled slot.
         "CREATE TABLE slots ("
         " slot BIGINT PRIMARY KEY CHECK (slot BETWEEN 1 AND 100),"
         " image {bytes} NOT NULL,"
         " saved_date TEXT NOT NULL," // 2026/12/20, as the index row shows it
         " comment {bytes} NOT NULL," // code page 932
         " saved_at TEXT NOT NULL,"
         " change_count BIGINT NOT NULL,"                       // counted up by every save
         " version_id BIGINT NOT NULL REFERENCES versions (id)" // the largest: saved last
         ")",
         // Every issued document: the issued log's row as written, and apart
         // from the rows the kept copy's bytes and their SHA-256.
         "CREATE TABLE issued ("
         " id {id},"
         " issued_at TEXT NOT NULL,"
         " kind TEXT NOT NULL,"
         " form TEXT NOT NULL,"
         " tax_shown TEXT NOT NULL,"
         " seiri TEXT NOT NULL,"
         " doc_date TEXT NOT NULL,"
         " doc_date_iso TEXT NOT NULL,"
         " customer_code TEXT NOT NULL,"
         " atena1 TEXT NOT NULL,"
         " atena2 TEXT NOT NULL,"
         " simei TEXT NOT NULL,"
         " tax_included TEXT NOT NULL,"
         " tax_excluded TEXT NOT NULL,"
         " hyojun_rate TEXT NOT NULL,"
         " hyojun_uriage TEXT NOT NULL,"
         " hyojun_syohi TEXT NOT NULL,"
         " keigen_rate TEXT NOT NULL,"
         " keigen_uriage TEXT NOT NULL,"
         " keigen_syohi TEXT NOT NULL,"
         " slot TEXT NOT NULL,"
         " copy_file TEXT NOT NULL" // as in the log: relative to the Issued folder
         ")",
         "CREATE TABLE issued_copies ("
         " issued_id BIGINT PRIMARY KEY REFERENCES issued (id),"
         " bytes {bytes} NOT NULL," // the PDF as issued
         " sha256 TEXT NOT NULL"    // of the bytes, in hex
         ")",
         // No two records name the same copy; many name none.
         "CREATE UNIQUE INDEX issued_by_copy_file ON issued (copy_file) WHERE copy_file <> ''",
         "CREATE INDEX issued_by_time ON issued (issued_at, id)",
         // Steps done once for a database, such as taking in the files of a
         // data directory at the first start.
         "CREATE TABLE steps_done (step TEXT PRIMARY KEY, done_at TEXT NOT NULL)",
     }},
    {2,
     {
         // A search for part of a name reads every version: through this
         // index, newest first, instead of through rows that each carry a
         // data file image. The item names stay out: their length has no
         // bound that every engine's index entries allow.
         "CREATE INDEX versions_search ON versions"
         " (id, customer_code, atena1, atena2, simei, doc_date_iso, tax_included)",
     }},
    {3,
     {
         // The customer list (得意先) and the item list (商品), texts in UTF-8.
         // A customer that issued documents name is hidden, not deleted.
         "CREATE TABLE customers ("
         " code TEXT PRIMARY KEY,"
         " yubin TEXT NOT NULL,"
         " atena1 TEXT NOT NULL,"
         " atena2 TEXT NOT NULL,"
         " simei TEXT NOT NULL,"
         " furigana TEXT NOT NULL,"
         " keisyo TEXT NOT NULL," // empty: the setting's honorific
         " tel TEXT NOT NULL,"
         " mail TEXT NOT NULL,"
         " tourokuno TEXT NOT NULL,"
         " einvoice TEXT NOT NULL,"      // scheme:id
         " closing_day BIGINT NOT NULL," // 0 none, 1-31, 32 the month's end
         " memo TEXT NOT NULL,"
         " hidden BIGINT NOT NULL DEFAULT 0,"
         " change_count BIGINT NOT NULL" // counted up by every change
         ")",
         "CREATE INDEX customers_by_reading ON customers (hidden, furigana, code)",
         "CREATE TABLE items ("
         " code TEXT PRIMARY KEY,"
         " name TEXT NOT NULL,"
         " furigana TEXT NOT NULL,"
         " tanka BIGINT NOT NULL,"
         " keigen BIGINT NOT NULL,"
         " memo TEXT NOT NULL,"
         " change_count BIGINT NOT NULL"
         ")",
         "CREATE INDEX items_by_reading ON items (furigana, code)",
         // Whether a customer issued documents, asked before deleting one.
         "CREATE INDEX issued_by_customer ON issued (customer_code)",
     }},
    {4,
     {
         // The customers' running accounts: each issued invoice's amount and
         // each payment, in one sequence of ids, the order they were recorded.
         "CREATE TABLE account_entries ("
         " id {id},"
         " customer_code TEXT NOT NULL,"
         " entry_date TEXT NOT NULL," // 2026-12-20
         " amount BIGINT NOT NULL,"   // whole yen
         " entry TEXT NOT NULL,"      // 'invoice' or 'payment'
         " kind TEXT NOT NULL," // 請求明細書, 合計請求書; 振込, 現金, 手形, 相殺, その他
         " seiri TEXT NOT NULL," // an invoice's document number
         " memo TEXT NOT NULL"
         ")",
         "CREATE INDEX account_entries_by_customer ON account_entries (customer_code, id)",
         // The counters of the document numbers, one per pattern and year.
         "CREATE TABLE number_counters (scope TEXT PRIMARY KEY, last_number BIGINT NOT NULL)",
     }},
    {5,
     {
         // The log's later columns: whether the print is a qualified invoice,
         // and the issuer's company set and registration number.
         "ALTER TABLE issued ADD COLUMN qualified TEXT NOT NULL DEFAULT ''",
         "ALTER TABLE issued ADD COLUMN company TEXT NOT NULL DEFAULT ''",
         "ALTER TABLE issued ADD COLUMN tourokuno TEXT NOT NULL DEFAULT ''",
     }},
    {6,
     {
         // What the list of issued documents searches by, worked out when a
         // record is kept: the amount as printed, and the customer code and
         // the addressee lines and name (one a line) with half-width and
         // full-width forms made one. NULL in records kept before, until the
         // store works them out.
         "ALTER TABLE issued ADD COLUMN printed_amount BIGINT",
         "ALTER TABLE issued ADD COLUMN folded_code TEXT",
         "ALTER TABLE issued ADD COLUMN folded_names TEXT",
         // A search reads this index newest first instead of the records.
         "CREATE INDEX issued_search ON issued"
         " (id, issued_at, doc_date_iso, printed_amount, folded_code, folded_names)",
         "CREATE INDEX issued_unkeyed ON issued (id) WHERE folded_names IS NULL",
     }},
    {7,
     {
         // The chain of issued records: each record's hash and the one it
         // follows ('' for a record kept before there was a chain, until it
         // is chained), and the chain's last hash in a row of its own, which
         // an append changes first, so that appends run one after another.
         "ALTER TABLE issued ADD COLUMN record_hash TEXT NOT NULL DEFAULT ''",
         "ALTER TABLE issued ADD COLUMN previous_hash TEXT NOT NULL DEFAULT ''",
         "CREATE TABLE issue_chain (id INTEGER PRIMARY KEY CHECK (id = 1), head TEXT NOT NULL)",
         "INSERT INTO issue_chain (id, head) VALUES (1, '')",
     }},
    {8,
     {
         // A correction or cancellation names the record it corrects (its
         // record_hash) and the reason given.
         "ALTER TABLE issued ADD COLUMN corrects TEXT NOT NULL DEFAULT ''",
         "ALTER TABLE issued ADD COLUMN correction_reason TEXT NOT NULL DEFAULT ''",
         "CREATE INDEX issued_by_corrects ON issued (corrects) WHERE corrects <> ''",
     }},
}};

bool HasVersionTable(ISqlConnection& connection) {
    const Value name{std::string("schema_version")};
    return connection.Query(TableExistsQuery(connection.Dialect()), {&name, 1}).at(0).Int(0) > 0;
}

int StoredVersion(ISqlConnection& connection) {
    const std::vector<Row> rows = connection.Query("SELECT max(version) FROM schema_version");
    return rows.empty() ? 0 : static_cast<int>(rows.front().Int(0));
}

void Apply(ISqlConnection& connection, const Migration& migration) {
    for (const std::string_view statement : migration.statements)
        connection.Execute(InDialect(statement, connection.Dialect()));
    const Value version{std::int64_t{migration.version}};
    connection.Execute("INSERT INTO schema_version (version) VALUES (?)", {&version, 1});
}

} // namespace

std::span<const Migration> Migrations() {
    return kMigrations;
}

int CurrentSchemaVersion() {
    return kMigrations.back().version;
}

int SchemaVersionOf(ISqlConnection& connection) {
    return HasVersionTable(connection) ? StoredVersion(connection) : 0;
}

void Migrate(ISqlConnection& connection, std::span<const Migration> migrations) {
    const int newest = migrations.empty() ? 0 : migrations.back().version;
    const int found = SchemaVersionOf(connection);
    if (found > newest)
        throw SqlError(ErrorKind::TooNew, "schema version " + std::to_string(found) +
                                              " is newer than " + std::to_string(newest));
    if (found == newest)
        return;
    if (connection.ReadOnly())
        throw SqlError(ErrorKind::ReadOnly, "schema version " + std::to_string(found) +
                                                " is older than " + std::to_string(newest));
    for (const Migration& migration : migrations) {
        if (migration.version <= found)
            continue;
        InTransaction(connection, [&] {
            connection.Execute(
                "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
            // Another program may have come this far since.
            if (StoredVersion(connection) < migration.version)
                Apply(connection, migration);
        });
    }
}

} // namespace db

#include "core/store/DbIssueStore.h"

#include "core/db/Dialect.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"
#include "core/platform/PlainText.h"
#include "core/platform/Sha256.h"
#include "core/platform/WidthFold.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

using db::Value;

// The record's columns in the order of the log's fields.
constexpr std::array<std::string_view, kIssueColumnCount> kColumns{
    "issued_at",     "kind",
    "form",          "tax_shown",
    "seiri",         "doc_date",
    "doc_date_iso",  "customer_code",
    "atena1",        "atena2",
    "simei",         "tax_included",
    "tax_excluded",  "hyojun_rate",
    "hyojun_uriage", "hyojun_syohi",
    "keigen_rate",   "keigen_uriage",
    "keigen_syohi",  "slot",
    "copy_file",     "qualified",
    "company",       "tourokuno",
    "corrects",      "correction_reason",
    "record_hash"};

// The columns a search reads, worked out from the others.
constexpr const char* kSearchColumns = ", printed_amount, folded_code, folded_names";

// The fields that hold a number (or nothing), as the log reads them.
constexpr std::size_t kFirstNumber = 11;
constexpr std::size_t kLastNumber = 18;

std::string ColumnList() {
    std::string list;
    for (const std::string_view column : kColumns)
        list += (list.empty() ? "" : ", ") + std::string(column);
    return list;
}

std::string TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrin-issued-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// The last part of a copy's name, never a step out of the folder.
std::string SafeFileName(std::string_view copyFile) {
    std::string name(copyFile.substr(copyFile.rfind('/') + 1));
    return name.empty() || name == "." || name == ".." ? std::string("copy.pdf") : name;
}

atomicfile::AppendStatus StatusOf(const db::SqlError& error) {
    return error.Kind() == db::ErrorKind::Busy ? atomicfile::AppendStatus::Busy
                                               : atomicfile::AppendStatus::Failed;
}

// Fills `row` from a record; false when a number field holds no number.
bool FillRow(const db::Row& record, std::deque<std::string>& texts, TIssueRowView& row) {
    constexpr auto fields = IssueFields<std::string_view>();
    for (std::size_t c = 0; c < kIssueColumnCount; ++c) {
        const std::string& text = texts.emplace_back(record.Text(c + 1));
        if (c >= kFirstNumber && c <= kLastNumber && !text.empty() &&
            !WholeNumber<std::int64_t>(text))
            return false;
        row.*fields[c] = text;
    }
    return true;
}

// The record as a row of its own; nothing when a number field holds no number.
std::optional<TIssueRow> RowOfRecord(const db::Row& record) {
    std::deque<std::string> texts;
    TIssueRowView view;
    if (!FillRow(record, texts, view))
        return std::nullopt;
    return RowOf(view);
}

// The search columns of a record: the amount as printed (NULL without one)
// and the customer's code and names folded.
std::array<Value, 3> SearchKeys(const TIssueRowView& row) {
    const std::optional<std::int64_t> amount = PrintedAmount(row);
    return {amount ? Value(*amount) : Value(), FoldedCode(row), FoldedNames(row)};
}

// A day range over a column of days or of times that start with their day;
// a record without one is outside every range.
void AddDays(db::TWhereClause& filter, std::string_view column,
             const std::optional<std::string>& from, const std::optional<std::string>& to) {
    if (!from && !to)
        return;
    const std::string day = "substr(" + std::string(column) + ", 1, 10)";
    filter.Add(std::string(column) + " <> ''", {});
    if (from)
        filter.Add(day + " >= ?", {*from});
    if (to)
        filter.Add(day + " <= ?", {*to});
}

db::TWhereClause FilterOf(const TIssueFilter& search, std::int64_t before, db::Engine engine) {
    db::TWhereClause filter;
    if (before > 0)
        filter.Add("id < ?", {before});
    AddDays(filter, "issued_at", search.IssuedFrom, search.IssuedTo);
    AddDays(filter, "doc_date_iso", search.DocFrom, search.DocTo);
    if (search.AmountMin)
        filter.Add("printed_amount >= ?", {*search.AmountMin});
    if (search.AmountMax)
        filter.Add("printed_amount <= ?", {*search.AmountMax});
    if (!search.Customer.empty()) {
        const std::string part = WidthFolded(search.Customer);
        filter.Add("(folded_code = ? OR " + db::ContainsCondition(engine, "folded_names") + ")",
                   {part, part});
    }
    return filter;
}

// On the server, appends of all PCs wait for each other before their
// transaction begins: a SERIALIZABLE transaction that waited for the chain
// inside would see the chain as it was before and be refused at its end.
// (SQLite's write transactions wait for each other already.)
class TAppendTurn final {
  public:
    explicit TAppendTurn(db::ISqlConnection& connection) : m_connection(connection) {
        if (m_connection.Dialect() == db::Engine::Postgres)
            m_connection.Query("SELECT pg_advisory_lock(" + std::string(kLockKey) + ")");
    }
    ~TAppendTurn() {
        if (m_connection.Dialect() != db::Engine::Postgres)
            return;
        try {
            m_connection.Query("SELECT pg_advisory_unlock(" + std::string(kLockKey) + ")");
        } catch (const db::SqlError&) {
            // A lost connection has let go of the lock already.
        }
    }
    TAppendTurn(const TAppendTurn&) = delete;
    TAppendTurn& operator=(const TAppendTurn&) = delete;

  private:
    static constexpr std::string_view kLockKey = "4930328591625277746"; // the chain's own
    db::ISqlConnection& m_connection;
};

// The row of a record whose columns follow its id, as stored: what the check
// of the archive compares, whatever its fields hold.
TIssueRow StoredRowOf(const db::Row& record) {
    constexpr auto fields = IssueFields<std::string>();
    TIssueRow row;
    for (std::size_t c = 0; c < kIssueColumnCount; ++c)
        row.*fields[c] = record.Text(c + 1);
    return row;
}

} // namespace

TDbIssueStore::TDbIssueStore(db::ISqlConnection& connection, std::string name)
    : m_connection(connection), m_name(std::move(name)) {}

TDbIssueStore::~TDbIssueStore() {
    std::error_code ignored;
    if (!m_viewerDir.empty())
        std::filesystem::remove_all(m_viewerDir, ignored);
}

void TDbIssueStore::Record(const TIssueRow& row, const std::optional<std::string>& copy,
                           const std::string& previousHash) {
    db::InRetriedTransaction(m_connection, [&] { Insert(row, copy, previousHash); });
}

void TDbIssueStore::Insert(const TIssueRow& row, const std::optional<std::string>& copy,
                           const std::string& previousHash) {
    constexpr auto fields = IssueFields<std::string>();
    std::vector<Value> values;
    for (const auto field : fields)
        values.emplace_back(row.*field);
    values.emplace_back(row.RecordHash.empty() ? std::string() : previousHash);
    for (Value& key : SearchKeys(ViewOf(row)))
        values.push_back(std::move(key));
    const std::int64_t id =
        m_connection
            .Query("INSERT INTO issued (" + ColumnList() + ", previous_hash" + kSearchColumns +
                       ")" + db::ValuesClause(values.size()) + " RETURNING id",
                   values)
            .at(0)
            .Int(0);
    if (!row.RecordHash.empty()) {
        const Value head{row.RecordHash};
        m_connection.Execute("UPDATE issue_chain SET head = ? WHERE id = 1", {&head, 1});
    }
    if (!copy)
        return;
    const std::vector<Value> kept{id, db::Blob{*copy}, Sha256Hex(*copy)};
    m_connection.Execute("INSERT INTO issued_copies (issued_id, bytes, sha256) VALUES (?, ?, ?)",
                         kept);
}

void TDbIssueStore::Seal(std::int64_t id, const TChainLink& link) {
    const std::vector<Value> values{link.hash, link.previous, id};
    m_connection.Execute("UPDATE issued SET record_hash = ?, previous_hash = ?"
                         " WHERE id = ? AND record_hash = ''",
                         values);
}

std::string TDbIssueStore::SealUnchained(std::string head) {
    if (head.empty())
        head = kChainStart;
    if (m_connection.Query("SELECT id FROM issued WHERE record_hash = '' LIMIT 1").empty())
        return head;
    for (const db::Row& record : m_connection.Query(
             "SELECT i.id, " + ColumnList() +
             ", c.sha256 FROM issued i LEFT JOIN issued_copies c ON c.issued_id = i.id"
             " WHERE i.record_hash = '' ORDER BY i.id")) {
        const TIssueRow row = StoredRowOf(record);
        TChainLink link{RecordHashOf(ViewOf(row), record.Text(kIssueColumnCount + 1), head), head};
        Seal(record.Int(0), link);
        head = std::move(link.hash);
    }
    return head;
}

// The head's row is changed first and stays locked to the end of the
// transaction: even two appends that did not wait their turn could never both
// chain to the same head.
void TDbIssueStore::AppendChained(TIssueRow& row, const std::optional<std::string>& copy) {
    m_connection.Execute("UPDATE issue_chain SET head = head WHERE id = 1");
    const std::string head = SealUnchained(ChainHead());
    row.RecordHash = RecordHashOf(ViewOf(row), copy ? Sha256Hex(*copy) : std::string(), head);
    Insert(row, copy, head);
}

std::size_t TDbIssueStore::RecordCount() {
    return static_cast<std::size_t>(m_connection.Query("SELECT count(*) FROM issued").at(0).Int(0));
}

std::string TDbIssueStore::ChainHead() {
    const std::vector<db::Row> rows = m_connection.Query("SELECT head FROM issue_chain");
    return rows.empty() ? std::string() : rows.front().Text(0);
}

void TDbIssueStore::ForEachRecord(const std::function<bool(const TKeptRecord&)>& each) {
    constexpr std::int64_t kPage = 200;
    const std::size_t sha = kIssueColumnCount + 2;
    for (std::int64_t after = 0;;) {
        const std::vector<Value> page{after, kPage};
        const std::vector<db::Row> records =
            m_connection.Query("SELECT i.id, " + ColumnList() +
                                   ", i.previous_hash, c.sha256, c.bytes FROM issued i"
                                   " LEFT JOIN issued_copies c ON c.issued_id = i.id"
                                   " WHERE i.id > ? ORDER BY i.id LIMIT ?",
                               page);
        for (const db::Row& record : records) {
            TKeptRecord kept;
            kept.id = record.Int(0);
            kept.row = StoredRowOf(record);
            kept.previousHash = record.Text(kIssueColumnCount + 1);
            if (!record.IsNull(sha)) {
                kept.copySha = record.Text(sha);
                kept.bytesSha = Sha256Hex(record.Bytes(sha + 1));
            }
            if (!each(kept))
                return;
            after = kept.id;
        }
        if (static_cast<std::int64_t>(records.size()) < kPage)
            return;
    }
}

bool TDbIssueStore::CopyNameTaken(const std::string& copyFile) {
    const Value name{copyFile};
    return !m_connection.Query("SELECT 1 FROM issued WHERE copy_file = ?", {&name, 1}).empty();
}

std::string TDbIssueStore::FreeCopyName(const TIssueRow& row, CopyType type) {
    const std::string year = row.IssuedAt.substr(0, 4);
    for (int counter = 1;; ++counter) {
        std::string name = year + "/" + CopyFileName(row, counter, type);
        if (!CopyNameTaken(name))
            return name;
    }
}

// The record is kept also when its copy cannot be: then without it.
TKeptCopy TDbIssueStore::Append(TIssueRow row, const std::string& copy) {
    const CopyType type = CopyTypeOf(copy);
    if (copy.empty())
        return AppendAlone(std::move(row), std::nullopt, {});
    try {
        // The free name is taken in the same transaction: of two PCs issuing
        // the same document at once, one is refused and runs again with the
        // next name.
        const TAppendTurn turn(m_connection);
        db::InRetriedTransaction(m_connection, [&] {
            row.CopyFile = FreeCopyName(row, type);
            AppendChained(row, copy);
        });
        return TKeptCopy{{}, true, atomicfile::AppendStatus::Written, row.CopyFile, row.RecordHash};
    } catch (const db::SqlError& copyError) {
        return AppendAlone(std::move(row), type,
                           CopyNotKeptMessage(type, m_name, copyError.what()));
    }
}

// The record without a copy: none to keep (no `copy` type), or the copy
// could not be kept (`copyLost`, the message saying so).
TKeptCopy TDbIssueStore::AppendAlone(TIssueRow row, std::optional<CopyType> copy,
                                     std::string copyLost) {
    row.CopyFile.clear();
    const bool copyKept = copyLost.empty();
    try {
        const TAppendTurn turn(m_connection);
        db::InRetriedTransaction(m_connection, [&] { AppendChained(row, std::nullopt); });
        return TKeptCopy{
            std::move(copyLost), copyKept, atomicfile::AppendStatus::Written, {}, row.RecordHash};
    } catch (const db::SqlError& error) {
        const std::string lead = copy ? RecordNotKeptMessage(*copy) : RecordAloneNotKeptMessage();
        return TKeptCopy{lead + m_name + "\r" + error.what(), false, StatusOf(error), {}};
    }
}

TLoadedIssueLog TDbIssueStore::Query() {
    TLoadedIssueLog loaded;
    auto text = std::make_shared<TIssueLogRead::Text>();
    try {
        for (const db::Row& record :
             m_connection.Query("SELECT id, " + ColumnList() + " FROM issued ORDER BY id")) {
            TIssueRowView row;
            if (FillRow(record, text->unquoted, row))
                loaded.log.rows.push_back(row);
            else
                loaded.log.damagedLines.push_back(static_cast<int>(record.Int(0)));
        }
    } catch (const db::SqlError& error) {
        loaded.message =
            Sj("発行済み書類の記録 ") + m_name + Sj(" を読めません。\r") + error.what();
    }
    loaded.log.text = std::move(text);
    if (loaded.message.empty() && !loaded.log.damagedLines.empty())
        loaded.message = DamagedLinesMessage(m_name, loaded.log.damagedLines);
    return loaded;
}

TIssuePage TDbIssueStore::Search(const TIssueFilter& filter, std::int64_t before, int limit) {
    TIssuePage page;
    try {
        if (before == 0) {
            KeyOlderRecords();
            page.total = m_connection.Query("SELECT count(*) FROM issued").at(0).Int(0);
        }
        db::TWhereClause where = FilterOf(filter, before, m_connection.Dialect());
        where.params.emplace_back(std::int64_t{limit});
        // The ids are found in the search index first; only the page's
        // records are then read whole.
        const std::vector<db::Row> records = m_connection.Query(
            "SELECT id, " + ColumnList() + " FROM issued WHERE id IN (SELECT id FROM issued" +
                where.where + " ORDER BY id DESC LIMIT ?) ORDER BY id DESC",
            where.params);
        std::vector<int> damaged;
        for (const db::Row& record : records) {
            if (std::optional<TIssueRow> row = RowOfRecord(record))
                page.rows.push_back(std::move(*row));
            else
                damaged.push_back(static_cast<int>(record.Int(0)));
        }
        page.more = records.size() == static_cast<std::size_t>(limit);
        page.next = records.empty() ? before : records.back().Int(0);
        if (!damaged.empty())
            page.message = DamagedLinesMessage(m_name, damaged);
    } catch (const db::SqlError& error) {
        page = TIssuePage{};
        page.failed = true;
        page.message = Sj("発行済み書類の記録 ") + m_name + Sj(" を読めません。\r") + error.what();
    }
    return page;
}

// Records kept before the search columns were there get them at the first
// search of a database that can be written.
void TDbIssueStore::KeyOlderRecords() {
    if (m_connection.ReadOnly() ||
        m_connection
            .Query("SELECT id" +
                   db::FromIndexed(m_connection.Dialect(), "issued", "issued_unkeyed") +
                   " WHERE folded_names IS NULL LIMIT 1")
            .empty())
        return;
    db::InRetriedTransaction(m_connection, [&] {
        for (const db::Row& record : m_connection.Query(
                 "SELECT id, " + ColumnList() + " FROM issued WHERE folded_names IS NULL")) {
            std::deque<std::string> texts;
            TIssueRowView row;
            FillRow(record, texts, row); // a spoiled amount is no amount
            std::vector<Value> values;
            for (Value& key : SearchKeys(row))
                values.push_back(std::move(key));
            values.emplace_back(record.Int(0));
            m_connection.Execute("UPDATE issued SET printed_amount = ?, folded_code = ?,"
                                 " folded_names = ? WHERE id = ?",
                                 values);
        }
    });
}

std::optional<std::string> TDbIssueStore::CopyOf(std::string_view copyFile) const {
    if (copyFile.empty())
        return std::nullopt;
    const Value name{std::string(copyFile)};
    try {
        const std::vector<db::Row> rows =
            m_connection.Query("SELECT c.bytes FROM issued_copies c"
                               " JOIN issued i ON i.id = c.issued_id"
                               " WHERE i.copy_file = ? ORDER BY i.id DESC LIMIT 1",
                               {&name, 1});
        if (rows.empty())
            return std::nullopt;
        return rows.front().Bytes(0);
    } catch (const db::SqlError&) {
        return std::nullopt;
    }
}

std::optional<std::string> TDbIssueStore::ReadCopy(const TIssueRowView& row) {
    return CopyOf(row.CopyFile);
}

// The copy is written out for the viewer each time it is asked for, under
// its own name in a folder of its own (named from the record's CopyFile),
// in the store's folder made at the first request. A copy the database does
// not hold leaves no file, for the viewer's message.
std::string TDbIssueStore::CopyPath(const TIssueRowView& row) const {
    if (row.CopyFile.empty())
        return {};
    if (m_viewerDir.empty())
        m_viewerDir = TemporaryFolder();
    if (m_viewerDir.empty())
        return {};
    const std::string name(row.CopyFile);
    const std::string folder = m_viewerDir + "/" + std::to_string(std::hash<std::string>{}(name));
    const std::string path = folder + "/" + SafeFileName(name);
    if (const std::optional<std::string> copy = CopyOf(name)) {
        std::error_code ignored;
        std::filesystem::create_directory(folder, ignored);
        atomicfile::Replace(path, *copy);
    }
    return path;
}

bool TDbIssueStore::Holds(const std::string& path) const {
    return !m_viewerDir.empty() && paths::InFolder(path, m_viewerDir);
}

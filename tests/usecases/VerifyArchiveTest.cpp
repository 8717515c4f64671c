// The check of the archive of issued documents over a generated archive in
// each store: untouched it agrees; a byte flipped in a copy, a field edited,
// a record taken out, two copies swapped or two records reordered, at random
// places, are each found and named, every time.
#include "IssuedRow.h"
#include "TestDatabases.h"
#include "TestFiles.h"

#include "core/files/IssueChain.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/Sha256.h"
#include "core/settings/OptionRec.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedIssueStore.h"
#include "core/usecases/VerifyArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

namespace {

// Fourteen records, four days apart, fall evenly into two months: records 0 to 6 land in November
// and 7 to 13 in December. The period test counts on that split, so a new count or spacing changes
// its expected sevens.
constexpr int kRecords = 14;

// Each value is handled by both archives' Tamper and named by NameOf. A new one needs a case in
// all three and an entry in TamperCases, or it is never run.
enum class Tampering { FlipCopyByte, EditField, DeleteRecord, SwapCopies, ReorderRecords };

const char* NameOf(Tampering tampering) {
    switch (tampering) {
    case Tampering::FlipCopyByte:
        return "FlipCopyByte";
    case Tampering::EditField:
        return "EditField";
    case Tampering::DeleteRecord:
        return "DeleteRecord";
    case Tampering::SwapCopies:
        return "SwapCopies";
    case Tampering::ReorderRecords:
        return "ReorderRecords";
    }
    return "";
}

// Gives 0 to count - 1, so `count` must be at least 1. The distribution is made anew at each call
// and keeps nothing between calls: the generator's state alone decides the pick, which the period
// test relies on.
int Pick(std::mt19937& random, int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
}

// Two different places among `count`.
std::pair<int, int> PickTwo(std::mt19937& random, int count) {
    // The second place is the first moved on by 1 to count - 1 steps, wrapping round, so the two
    // can't meet. With 14 places, first 13 and a further pick of 0, it is 14 % 14 = 0. It needs a
    // count of at least 2.
    const int first = Pick(random, count);
    const int second = (first + 1 + Pick(random, count - 1)) % count;
    return {first, second};
}

// Record `n` of the generated archive: issued on days of two months, each
// with a number and a copy of its own.
TIssueRow RecordOf(int n) {
    // The documents are numbered V-100 to V-113, all three digits long, so their numbers compare
    // as text in the order issued.
    TIssueRow row = SampleIssuedRow("V-" + std::to_string(100 + n));
    // Days run on past 28 into December: record 6 gives day 25, November 25; record 7 gives day
    // 29, December 1; record 13 gives day 53, December 25.
    const int day = 1 + n * 4;
    const std::string month = day <= 28 ? "11" : "12";
    const int dayOfMonth = day <= 28 ? day : day - 28;
    // The day is padded to two digits and the last digit of `n` is the second, so record 8 is
    // issued at "2026-12-05 10:00:08". The padding keeps the texts in date order.
    row.IssuedAt = "2026-" + month + "-" + (dayOfMonth < 10 ? "0" : "") +
                   std::to_string(dayOfMonth) + " 10:00:0" + std::to_string(n % 10);
    row.K_code = "K" + std::to_string(n % 3);
    // The even records' name holds a comma, the character between the log's fields, so the log has
    // to carry it through writing and reading back.
    row.Simei = n % 2 ? "株式会社北星商事" : "山田, 太郎";
    row.TaxIncluded = std::to_string(1100 * (n + 1));
    row.TaxExcluded = std::to_string(1000 * (n + 1));
    // Every fourth record, from record 0, has an empty slot, which gives the edits an empty field
    // to change as well.
    row.Slot = n % 4 ? "012" : "";
    return row;
}

// Length and filler letter both change with `n`: record 0 holds 200 times "a", record 13 holds 291
// times "n". No two copies are alike, so swapping two of them is always a real change.
std::string PdfOf(int n) {
    return "%PDF-1.4\n" + std::string(static_cast<std::size_t>(200 + n * 7), 'a' + n % 26) +
           "\n%%EOF\n";
}

std::string Flipped(std::string bytes, std::mt19937& random) {
    const int at = Pick(random, static_cast<int>(bytes.size()));
    // The mask is 1 to 255, never 0, so the chosen byte always comes out different. The bytes must
    // not be empty, since there would be no place to pick.
    bytes[static_cast<std::size_t>(at)] ^= static_cast<char>(1 + Pick(random, 255));
    return bytes;
}

// A field's value changed: a number stays a number, a hash a hash.
std::string Edited(const std::string& value, std::size_t column) {
    // The last column is the record's hash. Its first character becomes "a", or "b" if it was "a"
    // already, so the length stays and the value still looks like a hash. The value must not be
    // empty here: substr(1) would throw.
    if (column == kIssueColumnCount - 1)
        return std::string(1, value[0] == 'a' ? 'b' : 'a') + value.substr(1);
    // "1100" becomes "11001". The test for empty is needed because all_of holds for an empty
    // range; an empty field thus falls through and becomes "x".
    if (!value.empty() && std::all_of(value.begin(), value.end(), ::isdigit))
        return value + "1";
    return value + "x";
}

// An archive to tamper with. Each tampering returns the numbers of the
// documents a finding must name (one of them at least), or none when the
// document is gone with what named it.
class Archive {
  public:
    virtual ~Archive() = default;
    // Empty when the archive can be used, otherwise the reason it can't. Nothing else may be
    // called on an archive that gives a reason.
    virtual std::string Skipped() const { return {}; }
    virtual void Issue(const TIssueRow& row, const std::string& pdf) = 0;
    virtual TVerifyReport Verify(const TVerifyPeriod& period) = 0;
    virtual std::vector<std::string> Tamper(Tampering tampering, std::mt19937& random) = 0;
};

// The local mode: the Issued folder and its records in Kestrin.db. The files
// are what is tampered with.
class LocalArchive final : public Archive {
  public:
    LocalArchive()
        : m_history(m_data.Path(), false),
          m_store(std::make_unique<TIssuedFolderStore>(m_data.Path()), m_history) {}

    void Issue(const TIssueRow& row, const std::string& pdf) override {
        // A failed ASSERT returns from this method alone. Generated then goes on to the next
        // record, with the test already marked as failed.
        ASSERT_TRUE(m_store.Append(row, pdf).OnRecord());
    }
    TVerifyReport Verify(const TVerifyPeriod& period) override {
        // The folder is checked against the records in the database. Tamper changes the log and
        // the copies but leaves those records as they were, so they still tell what was issued.
        return VerifyIssuedFolder(m_data.Path(), m_history.Records(), period, {});
    }

    std::vector<std::string> Tamper(Tampering tampering, std::mt19937& random) override {
        // The rows are read back from the log instead of made again, because they must carry the
        // copy's name and the hash as they were logged.
        std::vector<TIssueRow> rows = Rows();
        const int count = static_cast<int>(rows.size());
        switch (tampering) {
        case Tampering::FlipCopyByte: {
            const TIssueRow& row = rows[static_cast<std::size_t>(Pick(random, count))];
            WriteBytes(CopyPath(row), Flipped(ReadBytes(CopyPath(row)), random));
            return {row.Seiri};
        }
        case Tampering::EditField: {
            TIssueRow& row = rows[static_cast<std::size_t>(Pick(random, count))];
            const auto column = static_cast<std::size_t>(Pick(random, kIssueColumnCount));
            // IssueFields gives pointers to the row's members, in the order of the log's columns.
            // `field` refers into `rows`, so changing it changes what WriteRows writes.
            std::string& field = row.*IssueFields<std::string>()[column];
            // The number is copied before the edit because the edited field may be the number
            // itself. Both the old and the new one are returned, as a finding may go by either.
            const std::string seiri = row.Seiri;
            field = Edited(field, column);
            WriteRows(rows);
            return {seiri, row.Seiri};
        }
        case Tampering::DeleteRecord: {
            const auto at = rows.begin() + Pick(random, count);
            // Taken before the erase, which leaves `at` invalid. The copy's file and the
            // database's record stay behind, so the missing document can still be named.
            const std::string seiri = at->Seiri;
            rows.erase(at);
            WriteRows(rows);
            return {seiri};
        }
        case Tampering::SwapCopies: {
            const auto [a, b] = PickTwo(random, count);
            const TIssueRow& first = rows[static_cast<std::size_t>(a)];
            const TIssueRow& second = rows[static_cast<std::size_t>(b)];
            // The first copy is held in memory before its file is overwritten. The files keep
            // their names and the log is not touched: just the contents trade places.
            const std::string bytes = ReadBytes(CopyPath(first));
            WriteBytes(CopyPath(first), ReadBytes(CopyPath(second)));
            WriteBytes(CopyPath(second), bytes);
            return {first.Seiri, second.Seiri};
        }
        case Tampering::ReorderRecords: {
            const auto [a, b] = PickTwo(random, count);
            // The rows move whole, hashes included, and their copies stay right, so the order is
            // the one thing wrong. After the swap the places hold each other's rows, but the same
            // two numbers are returned.
            std::swap(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]);
            WriteRows(rows);
            return {rows[static_cast<std::size_t>(a)].Seiri,
                    rows[static_cast<std::size_t>(b)].Seiri};
        }
        }
        // Not reached for the values listed in Tampering, which each return from their case.
        return {};
    }

  private:
    std::vector<TIssueRow> Rows() const {
        std::vector<TIssueRow> rows;
        // The loaded log lives until the loop ends, so the views are turned into rows of their own
        // for the caller to keep and change.
        for (const TIssueRowView& row : LoadIssueLog(m_data.Path()).log.rows)
            rows.push_back(RowOf(row));
        return rows;
    }
    // Writes the log anew from the header on. Hashes go out as the rows hold them and are not
    // worked out again, so an edited row keeps the hash it had before the edit.
    void WriteRows(const std::vector<TIssueRow>& rows) const {
        std::string log = IssueLogHeader();
        for (const TIssueRow& row : rows)
            log += IssueLogLine(row);
        WriteBytes(IssueLogPath(m_data.Path()), log);
    }
    std::string CopyPath(const TIssueRow& row) const {
        return IssuedDir(m_data.Path()) + "/" + row.CopyFile;
    }

    // The order matters: the folder is made before the history and the store that are given its
    // path, and goes after them; the store is likewise built after the history it is given.
    TempDir m_data;
    TLocalHistory m_history;
    TRecordedIssueStore m_store;
};

// The records' columns a tampering may edit, in the order of the log's fields.
constexpr std::array<const char*, kIssueColumnCount> kColumns{"issued_at",     "kind",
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

// The server mode (or a database alone): the records are what is tampered
// with.
class DbArchive final : public Archive {
  public:
    explicit DbArchive(const TDatabaseKind& kind) : m_database(kind) {
        // Without a connection the store stays null, and Skipped tells why. Issue, Verify and
        // Tamper use the store or the connection without asking, so Generated and the tests look
        // at Skipped first.
        if (m_database.connection)
            m_store = std::make_unique<TDbIssueStore>(*m_database.connection, "server");
    }
    std::string Skipped() const override { return m_database.skipped; }

    void Issue(const TIssueRow& row, const std::string& pdf) override {
        ASSERT_TRUE(m_store->Append(row, pdf).OnRecord());
    }
    TVerifyReport Verify(const TVerifyPeriod& period) override {
        return VerifyIssueRecords(*m_store, period, {});
    }

    std::vector<std::string> Tamper(Tampering tampering, std::mt19937& random) override {
        db::ISqlConnection& db = *m_database.connection;
        // The cases below read these columns by place: 0 the id, 1 the number, 2 the copy's bytes,
        // 3 its hash. Ordering by id gives the order kept. The rows are a picture taken before the
        // tampering, so later updates don't change what is read from them.
        const std::vector<db::Row> records =
            db.Query("SELECT i.id, i.seiri, c.bytes, c.sha256 FROM issued i"
                     " JOIN issued_copies c ON c.issued_id = i.id ORDER BY i.id");
        const int count = static_cast<int>(records.size());
        const auto record = [&](int at) -> const db::Row& {
            return records[static_cast<std::size_t>(at)];
        };
        switch (tampering) {
        case Tampering::FlipCopyByte: {
            const db::Row& row = record(Pick(random, count));
            // The hash stored beside the copy stays the old one, so the changed bytes no longer
            // agree with it.
            SetCopy(row.Int(0), Flipped(row.Bytes(2), random), row.Text(3));
            return {row.Text(1)};
        }
        case Tampering::EditField: {
            const db::Row& row = record(Pick(random, count));
            const auto column = static_cast<std::size_t>(Pick(random, kIssueColumnCount));
            const std::string name = kColumns[column]; // one of the test's own names
            const db::Value id{row.Int(0)};
            // A column's name can't be bound as a parameter, so it is joined into the statement;
            // the id is bound.
            const std::string value =
                db.Query("SELECT " + name + " FROM issued WHERE id = ?", {&id, 1}).at(0).Text(0);
            db.Execute("UPDATE issued SET " + name + " = ? WHERE id = ?",
                       std::vector<db::Value>{Edited(value, column), row.Int(0)});
            // The row read earlier still holds the old number. When the number is what was edited,
            // the new one is worked out again and returned beside it.
            return {row.Text(1), name == "seiri" ? Edited(value, column) : row.Text(1)};
        }
        case Tampering::DeleteRecord: {
            const int at = Pick(random, count);
            const db::Value id{record(at).Int(0)};
            // A copy points at its record through issued_id, so it is removed before the record.
            db.Execute("DELETE FROM issued_copies WHERE issued_id = ?", {&id, 1});
            db.Execute("DELETE FROM issued WHERE id = ?", {&id, 1});
            // Here the document's own number goes with it, and the break shows at the next record,
            // whose previous hash belongs to the one removed. After the last record, place 13 of
            // 14, none follows, so there is no number to expect.
            if (at + 1 == count)
                return {};
            return {record(at + 1).Text(1)}; // the record that followed it
        }
        case Tampering::SwapCopies: {
            const auto [a, b] = PickTwo(random, count);
            // Bytes and hash move together, so each copy still agrees with the hash beside it;
            // what is wrong is which record it belongs to. The second call reads from the rows
            // fetched at the start and so writes the first copy's old bytes, not the ones just
            // stored.
            SetCopy(record(a).Int(0), record(b).Bytes(2), record(b).Text(3));
            SetCopy(record(b).Int(0), record(a).Bytes(2), record(a).Text(3));
            return {record(a).Text(1), record(b).Text(1)};
        }
        case Tampering::ReorderRecords: {
            const auto [a, b] = PickTwo(random, count);
            SwapRecords(record(a).Int(0), record(b).Int(0));
            // SwapRecords moves the records' columns but not their copies, which hang on the id.
            // Moving the copies too keeps each with its own record, leaving the order as the one
            // thing wrong.
            SetCopy(record(a).Int(0), record(b).Bytes(2), record(b).Text(3));
            SetCopy(record(b).Int(0), record(a).Bytes(2), record(a).Text(3));
            return {record(a).Text(1), record(b).Text(1)};
        }
        }
        return {};
    }

  private:
    // Stores the hash it is given without working it out from the bytes, so a caller can keep the
    // two in agreement or break them apart.
    void SetCopy(std::int64_t id, const std::string& bytes, const std::string& sha) {
        m_database.connection->Execute(
            "UPDATE issued_copies SET bytes = ?, sha256 = ? WHERE issued_id = ?",
            std::vector<db::Value>{db::Blob{bytes}, sha, id});
    }
    // Every column but the id changes places, the copy's name apart (each is
    // unique), so the two records trade places in the order kept.
    void SwapRecords(std::int64_t a, std::int64_t b) {
        db::ISqlConnection& db = *m_database.connection;
        std::string columns;
        for (const char* column : kColumns)
            columns += (columns.empty() ? "" : ", ") + std::string(column);
        // The link to the record before is no field of the log and so not in kColumns. It is added
        // last, and `write` expects it at that place.
        columns += ", previous_hash";
        const auto read = [&](std::int64_t id) {
            const db::Value key{id};
            return db.Query("SELECT " + columns + " FROM issued WHERE id = ?", {&key, 1}).at(0);
        };
        // Both records are read before either is written, or the second would be filled with its
        // own values.
        const db::Row first = read(a);
        const db::Row second = read(b);
        const auto write = [&](std::int64_t id, const db::Row& values) {
            // Runs one past the end of kColumns on purpose: that index is previous_hash.
            for (std::size_t c = 0; c <= kColumns.size(); ++c) {
                const std::string column = c < kColumns.size() ? kColumns[c] : "previous_hash";
                db.Execute("UPDATE issued SET " + column + " = ? WHERE id = ?",
                           std::vector<db::Value>{values.Text(c), id});
            }
        };
        // Copies' names are unique: the first one's is set aside first.
        db.Execute("UPDATE issued SET copy_file = 'swapping' WHERE id = ?",
                   std::vector<db::Value>{a});
        // With the first record's copy name set aside, the second can take it. That frees the
        // second's old name for the first, and at no step do two records share one.
        write(b, first);
        write(a, second);
    }

    // Declared before the store, which works on its connection, so the store is destroyed first.
    TOpenTestDatabase m_database;
    std::unique_ptr<TDbIssueStore> m_store;
};

struct ArchiveKind {
    std::string name;
    // A function instead of an archive, so that each test opens a fresh one, and just when it
    // runs.
    std::function<std::unique_ptr<Archive>()> make;
};

// GoogleTest finds this through the type's namespace and uses it to show the parameter in its
// messages.
void PrintTo(const ArchiveKind& kind, std::ostream* out) {
    *out << kind.name;
}

struct TamperCase {
    ArchiveKind archive;
    Tampering tampering;
    // Decides each random place of the tampering, so a failing case can be run again with the same
    // picks.
    unsigned seed;
};

void PrintTo(const TamperCase& c, std::ostream* out) {
    *out << c.archive.name << "/" << NameOf(c.tampering) << "/" << c.seed;
}

std::vector<ArchiveKind> ArchiveKinds() {
    std::vector<ArchiveKind> kinds{
        {"FilesAndSqlite",
         [] { return std::unique_ptr<Archive>(std::make_unique<LocalArchive>()); }}};
    for (const TDatabaseKind& database : kTestDatabases)
        kinds.push_back({std::string("Records") + database.name, [&database] {
                             return std::unique_ptr<Archive>(std::make_unique<DbArchive>(database));
                         }});
    return kinds;
}

std::unique_ptr<Archive> Generated(const ArchiveKind& kind) {
    std::unique_ptr<Archive> archive = kind.make();
    // An archive that can't be used is handed back empty, for the test to skip with its reason.
    if (archive->Skipped().empty()) {
        for (int n = 0; n < kRecords; ++n)
            archive->Issue(RecordOf(n), PdfOf(n));
    }
    return archive;
}

// One finding to a line, and an empty text when there are none, which some tests compare with
// directly.
std::string Findings(const TVerifyReport& report) {
    std::string text;
    for (const std::string& problem : report.problems)
        text += problem + "\n";
    return text;
}

class VerifyTampered : public testing::TestWithParam<TamperCase> {};

TEST_P(VerifyTampered, IsFoundAndTheDocumentNamed) {
    const std::unique_ptr<Archive> archive = Generated(GetParam().archive);
    if (const std::string skipped = archive->Skipped(); !skipped.empty())
        GTEST_SKIP() << skipped;
    // The untouched archive must agree first; otherwise a finding below could come from the
    // generated data and not from the tampering.
    ASSERT_TRUE(archive->Verify({}).Clean()) << Findings(archive->Verify({}));
    std::mt19937 random(GetParam().seed);
    const std::vector<std::string> named = archive->Tamper(GetParam().tampering, random);
    const TVerifyReport report = archive->Verify({});
    ASSERT_FALSE(report.problems.empty());
    // Happens when a database lost its last record. That there was a finding is then the whole of
    // the test.
    if (named.empty())
        return;
    const std::string findings = Findings(report);
    EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const std::string& seiri) {
        // The space before and the bracket after keep a number from matching part of a longer one:
        // " V-107）" is not found where the finding names "V-107x".
        return findings.find(" " + seiri + "）") != std::string::npos;
    })) << findings;
}

std::vector<TamperCase> TamperCases() {
    std::vector<TamperCase> cases;
    for (const ArchiveKind& archive : ArchiveKinds())
        for (const Tampering tampering :
             {Tampering::FlipCopyByte, Tampering::EditField, Tampering::DeleteRecord,
              Tampering::SwapCopies, Tampering::ReorderRecords})
            for (unsigned seed = 1; seed <= 6; ++seed)
                cases.push_back({archive, tampering, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Archives, VerifyTampered, testing::ValuesIn(TamperCases()),
                         [](const testing::TestParamInfo<TamperCase>& info) {
                             // Gives names such as "FilesAndSqlite_EditField_3". GoogleTest needs
                             // them to be unique and free of spaces and punctuation.
                             return info.param.archive.name + "_" + NameOf(info.param.tampering) +
                                    "_" + std::to_string(info.param.seed);
                         });

class VerifyArchive : public testing::TestWithParam<ArchiveKind> {};

// A period is checked on its own records; the chain still runs from the
// start, so a record out of the period changed is not told, one inside is.
TEST_P(VerifyArchive, APeriodTellsWhatLiesInItOnly) {
    const std::unique_ptr<Archive> archive = Generated(GetParam());
    if (const std::string skipped = archive->Skipped(); !skipped.empty())
        GTEST_SKIP() << skipped;
    const TVerifyPeriod november{"2026-11-01", "2026-11-30"};
    const TVerifyPeriod december{"2026-12-01", "2026-12-31"};
    // Records 0 to 6, the last of them issued on November 25; record 7 opens December.
    EXPECT_EQ(archive->Verify(november).checked, 7u);
    EXPECT_EQ(archive->Verify(december).checked, std::size_t{kRecords} - 7u);
    // A seed whose flip lands in December's copies (the first pick is the record).
    unsigned seed = 1;
    // Each turn seeds the generator anew, so the condition always looks at a seed's first pick. It
    // stops at the first seed that picks place 7 or later, a December record.
    for (std::mt19937 random(seed); Pick(random, kRecords) < 7; random.seed(++seed)) {
    }
    // A fresh generator with the seed found repeats that first pick inside Tamper, which draws the
    // record before anything else. Going on with the loop's generator would give a different one.
    std::mt19937 random(seed);
    ASSERT_GE(archive->Tamper(Tampering::FlipCopyByte, random).at(0), "V-107");
    EXPECT_TRUE(archive->Verify(november).Clean()) << Findings(archive->Verify(november));
    EXPECT_FALSE(archive->Verify(december).Clean());
}

TEST_P(VerifyArchive, TheReportSaysWhatWasCheckedAndFound) {
    const std::unique_ptr<Archive> archive = Generated(GetParam());
    if (const std::string skipped = archive->Skipped(); !skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(ReportText(archive->Verify({}), {}), "発行済み書類の検証: 14 件を確かめました。\n"
                                                   "すべての記録と控えが記録どおりです。\n");
    std::mt19937 random(1);
    archive->Tamper(Tampering::FlipCopyByte, random);
    const TVerifyReport report = archive->Verify({});
    const std::string text = ReportText(report, {});
    // This word opens the closing line of a report without findings, so it must be gone once there
    // is one.
    EXPECT_EQ(text.find("すべて"), std::string::npos) << text;
    EXPECT_NE(text.find(report.problems.at(0)), std::string::npos) << text;
}

// A log begun by an earlier version: its shorter header, rows without
// 記録ハッシュ, their copies. Taken into Kestrin.db at the start, the rows'
// records get the hashes of the log's chain; the next issue chains to its
// end, and an old row changed later is found against its record.
TEST(VerifyEarlierArchive, RowsWithoutAHashAreChainedWhenTakenIn) {
    TempDir data;
    std::filesystem::create_directories(IssuedDir(data.Path()) + "/2026");
    std::string header = IssueLogHeader();
    // Cuts the header from the 訂正元 column up to its line end, which stays.
    header.erase(header.find(",訂正元"), header.find("\r\n") - header.find(",訂正元"));
    std::string log = header;
    for (int n = 0; n < 3; ++n) {
        TIssueRow row = RecordOf(n);
        row.CopyFile = "2026/old-" + std::to_string(n) + ".pdf";
        WriteBytes(IssuedDir(data.Path()) + "/" + row.CopyFile, PdfOf(n));
        const std::string line = IssueLogLine(row);
        // Five characters go: the three commas before the last three fields, empty in these rows,
        // and the line's "\r\n", which is then put back. The fields left match the shortened
        // header.
        log += line.substr(0, line.size() - 5) + "\r\n"; // without the empty last fields
    }
    WriteBytes(IssueLogPath(data.Path()), log);
    const TLoadedIssueLog earlier = LoadIssueLog(data.Path());
    ASSERT_EQ(earlier.log.rows.size(), 3u) << earlier.message;
    // The expected hashes are worked out from the log and its copies before the history is opened,
    // so they don't depend on what it stores.
    const std::vector<TChainLink> chain = ChainOfRows(
        earlier.log.rows, [&](const TIssueRowView& row) { return KeptCopySha(data.Path(), row); });

    TLocalHistory history(data.Path(), false);
    ASSERT_EQ(history.CatchUp(TOptionRec()), "");
    std::vector<std::string> hashes;
    history.Records()->ForEachRecord([&](const TDbIssueStore::TKeptRecord& record) {
        hashes.push_back(record.row.RecordHash);
        return true;
    });
    EXPECT_EQ(hashes, (std::vector<std::string>{chain[0].hash, chain[1].hash, chain[2].hash}));
    TRecordedIssueStore store(std::make_unique<TIssuedFolderStore>(data.Path()), history);
    const TKeptCopy kept = store.Append(RecordOf(3), PdfOf(3));
    EXPECT_EQ(kept.previousHash, chain[2].hash);
    EXPECT_EQ(Findings(VerifyIssuedFolder(data.Path(), history.Records(), {}, {})), "");

    const std::string changed = ReadBytes(IssueLogPath(data.Path()));
    const std::string name = RecordOf(1).Simei;
    const std::size_t at = changed.find(name, changed.find(RecordOf(1).Seiri));
    // The search for the name starts at record 1's number, so it can't hit another row. The first
    // character, three bytes in UTF-8, is replaced by another of three bytes, so the rest of the
    // log keeps its place.
    WriteBytes(IssueLogPath(data.Path()), changed.substr(0, at) + "北" + changed.substr(at + 3));
    const std::string findings =
        Findings(VerifyIssuedFolder(data.Path(), history.Records(), {}, {}));
    EXPECT_NE(findings.find(" " + RecordOf(1).Seiri + "）"), std::string::npos) << findings;
}

// Records a database kept before there was a chain are chained, in the order
// kept, by the next append, which follows them.
class VerifyEarlierRecords : public testing::TestWithParam<TDatabaseKind> {};

TEST_P(VerifyEarlierRecords, AreChainedByTheNextAppend) {
    {
        const TDatabaseKind& kind = GetParam();
        TOpenTestDatabase database(kind);
        if (!database.connection)
            GTEST_SKIP() << database.skipped;
        TDbIssueStore store(*database.connection, "server");
        std::vector<TIssueRow> rows;
        for (int n = 0; n < 3; ++n) {
            rows.push_back(RecordOf(n));
            rows.back().CopyFile = "2026/old-" + std::to_string(n) + ".pdf";
            // These rows go in through Record, not Append, so that the Append below is what has to
            // chain them.
            store.Record(rows.back(), PdfOf(n), {});
        }
        ASSERT_TRUE(store.Append(RecordOf(3), PdfOf(3)).OnRecord());
        std::vector<TIssueRowView> views;
        for (const TIssueRow& row : rows)
            views.push_back(ViewOf(row));
        const std::vector<TChainLink> chain = ChainOfRows(views, [&](const TIssueRowView& row) {
            // Finds which copy belongs to a row from its place in `views`. That holds as long as
            // ChainOfRows hands over the elements of `views` themselves and not copies of them.
            return Sha256Hex(PdfOf(static_cast<int>(&row - views.data())));
        });
        std::vector<std::string> previous;
        store.ForEachRecord([&](const TDbIssueStore::TKeptRecord& record) {
            previous.push_back(record.previousHash);
            return true;
        });
        // Each record holds the hash of the one before: the first has the chain's start, and the
        // fourth, the appended one, the hash of the third.
        EXPECT_EQ(previous, (std::vector<std::string>{std::string(kChainStart), chain[0].hash,
                                                      chain[1].hash, chain[2].hash}))
            << kind.name;
        EXPECT_EQ(Findings(VerifyIssueRecords(store, {}, {})), "") << kind.name;
    }
}

// A database that fails in the middle of the check leaves the archive
// unchecked: that is told as a finding, never raised and never clean.
TEST_P(VerifyEarlierRecords, ADatabaseThatFailsIsAFindingNotAnException) {
    const TDatabaseKind& kind = GetParam();
    TOpenTestDatabase database(kind);
    if (!database.connection)
        GTEST_SKIP() << database.skipped;
    TDbIssueStore store(*database.connection, "server");
    ASSERT_TRUE(store.Append(RecordOf(0), PdfOf(0)).OnRecord());
    // The record stays but the table its copy is read from is gone, so the check fails after the
    // store was opened and filled.
    database.connection->Execute("DROP TABLE issued_copies");
    TVerifyReport report;
    // Goes through VerifyIssueStore, where the tests above call VerifyIssueRecords: it is the one
    // that has to turn the failure into a finding.
    ASSERT_NO_THROW(report = VerifyIssueStore(store, {}, {}));
    EXPECT_FALSE(report.Clean());
    ASSERT_EQ(report.problems.size(), 1u);
    // rfind from place 0 looks at the start of the text alone, so the finding must begin with
    // these words.
    EXPECT_EQ(report.problems[0].rfind("記録を読めなくなったため", 0), 0u) << report.problems[0];
}

INSTANTIATE_TEST_SUITE_P(Databases, VerifyEarlierRecords, testing::ValuesIn(kTestDatabases),
                         [](const testing::TestParamInfo<TDatabaseKind>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Archives, VerifyArchive, testing::ValuesIn(ArchiveKinds()),
                         [](const testing::TestParamInfo<ArchiveKind>& info) {
                             return info.param.name;
                         });

} // namespace

/*
 * Verifies issued documents by following the hash chain that links each record to the one before.
 * VerifyIssueStore picks the route: a folder with its log, compared with database records when
 * there are some, or the database alone. A TChecker gathers problems, count and progress for one
 * run, and TRowChecker reports into the same one. Its records must be taken before rows are
 * checked, and unmatched ones told only after the last row. The period limits what is told, while
 * the chain is followed over all rows or records, since a link may cross its edge.
 */
#include "core/usecases/VerifyArchive.h"

#include "core/db/SqlConnection.h"
#include "core/files/IssueChain.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

using TKeptRecord = TDbIssueStore::TKeptRecord;

constexpr auto kFields = IssueFields<std::string_view>();

// "（2026-12-20 10:29:24 請求明細書 A-17）"
std::string Describe(const TIssueRowView& row) {
    return "（" + std::string(row.IssuedAt) + " " + std::string(row.Kind) + " " +
           std::string(row.Seiri) + "）";
}

std::string RecordName(const TKeptRecord& record) {
    return "記録 " + std::to_string(record.id) + Describe(ViewOf(record.row));
}

// The line numbers of the log's rows: the header is line 1, skipped lines
// count.
std::vector<int> LineNumbers(const TIssueLogRead& log) {
    std::vector<int> lines;
    std::size_t damaged = 0;
    int line = 1;
    for (std::size_t i = 0; i < log.rows.size(); ++i) {
        ++line;
        // A loop, not a single test, because several damaged lines may follow each other.
        while (damaged < log.damagedLines.size() && log.damagedLines[damaged] == line) {
            ++damaged;
            ++line;
        }
        lines.push_back(line);
    }
    return lines;
}

// A message's line breaks (carriage returns, as message boxes take them) as
// line feeds.
std::string LinesOf(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// Told to the progress every this many records, and at the end.
constexpr std::size_t kProgressStep = 64;

class TChecker {
  public:
    TChecker(const TVerifyPeriod& period, const TVerifyProgress& progress)
        : m_period(period), m_progress(progress) {}

    bool InPeriod(std::string_view issuedAt) const { return m_period.Holds(issuedAt); }
    void Tell(std::string problem) { m_report.problems.push_back(std::move(problem)); }
    void Checked() { ++m_report.checked; }
    // False once the user has stopped the check.
    bool Done(std::size_t done, std::size_t total) {
        if (m_report.cancelled)
            return false;
        if (m_progress && (done % kProgressStep == 0 || done == total) && !m_progress(done, total))
            m_report.cancelled = true;
        return !m_report.cancelled;
    }
    // Moves the report out, so this is the last call on a checker.
    TVerifyReport Report() { return std::move(m_report); }

    // A kept record on its own: its copy's bytes against their SHA-256, its
    // hash against its content. A record kept before there was a chain has no
    // hash yet to check.
    void CheckOnItsOwn(const TKeptRecord& record, const std::string& name) {
        if (!record.row.CopyFile.empty() && !record.copySha)
            Tell(name + "の控え " + record.row.CopyFile + " がデータベースにありません。");
        else if (record.copySha && record.copySha != record.bytesSha)
            Tell(name + "の控え " + record.row.CopyFile + " が変更されています。");
        // The hash covers the content, the copy's SHA-256 (empty when there is none) and the
        // previous hash, so an altered link shows here as well.
        if (!record.row.RecordHash.empty() &&
            RecordHashOf(ViewOf(record.row), record.copySha.value_or(""), record.previousHash) !=
                record.row.RecordHash)
            Tell(name + "の内容が変更されています。");
    }

  private:
    // Held by reference: the period and the progress must outlive the checker.
    const TVerifyPeriod& m_period;
    const TVerifyProgress& m_progress;
    TVerifyReport m_report;
};

// What one row of the log is checked against: its record in the database.
class TRowChecker {
  public:
    TRowChecker(const std::string& dataPath, TChecker& checker)
        : m_dataPath(dataPath), m_checker(checker) {}

    // Loads the records for Check and TellUnmatched. Those outside the period are stored too,
    // because rows are matched and chained regardless of it.
    void TakeRecords(TDbIssueStore& records) {
        records.ForEachRecord([&](const TKeptRecord& record) {
            if (m_checker.InPeriod(record.row.IssuedAt))
                m_checker.CheckOnItsOwn(record, "書類の履歴の" + RecordName(record));
            // bytesSha has served CheckOnItsOwn, and nothing later reads it, so the stored copy
            // drops it.
            TKeptRecord kept = record;
            kept.bytesSha.reset();
            // The index is taken before the push, so it is the place the record is about to get;
            // m_matched grows in step and shares it. Records without a hash cannot be looked up
            // and stay unmatched.
            if (!kept.row.RecordHash.empty())
                m_byHash.emplace(kept.row.RecordHash, m_records.size());
            m_records.push_back(std::move(kept));
            m_matched.push_back(false);
            return true;
        });
    }

    // Row `i` of `rows`, whose chain is `chain`, against its record.
    void Check(const std::vector<TIssueRowView>& rows, const std::vector<TChainLink>& chain,
               std::size_t i, const std::string& name,
               const std::map<std::string, std::size_t>& rowByHash) {
        const TIssueRowView& row = rows[i];
        // The row finds its record by its hash in the chain, not by its position in the log.
        const auto found = m_byHash.find(chain[i].hash);
        const bool inPeriod = m_checker.InPeriod(row.IssuedAt);
        if (found == m_byHash.end()) {
            if (inPeriod)
                m_checker.Tell(name + "は記録にありません（書き加えられたか、変更されています）。");
            return;
        }
        // Marked before the period is tested: a row whose date was moved out of the period still
        // accounts for its record, which TellUnmatched would otherwise report as deleted.
        m_matched[found->second] = true;
        if (!inPeriod)
            return;
        const TKeptRecord& record = m_records[found->second];
        CompareFields(row, ViewOf(record.row), name);
        CheckCopy(record);
        // The hash the row's record should name as its predecessor; the first row follows
        // kChainStart.
        const std::string& before = i == 0 ? std::string(kChainStart) : chain[i - 1].hash;
        if (record.previousHash.empty() || record.previousHash == before)
            return;
        if (const auto at = rowByHash.find(record.previousHash); at != rowByHash.end())
            m_checker.Tell(name + "は " + std::to_string(at->second) +
                           " 行目の次にあるはずです（行の順番が変わっています）。");
        else
            m_checker.Tell(name + "の前にあった行が削除されています。");
    }

    // The records no row names: their rows were taken out of the log.
    void TellUnmatched() {
        for (std::size_t r = 0; r < m_records.size(); ++r) {
            if (!m_matched[r] && m_checker.InPeriod(m_records[r].row.IssuedAt))
                m_checker.Tell(RecordName(m_records[r]) +
                               "の行が issued.csv にありません（削除されています）。");
        }
    }

  private:
    void CompareFields(const TIssueRowView& row, const TIssueRowView& record,
                       const std::string& name) {
        // The member pointers in kFields read the same column from both rows; the bound leaves the
        // last column out.
        for (std::size_t c = 0; c + 1 < kIssueColumnCount; ++c) {
            if (row.*kFields[c] != record.*kFields[c])
                m_checker.Tell(name + "の「" + std::string(IssueColumnName(c)) +
                               "」が記録と違います（記録: " + std::string(record.*kFields[c]) +
                               "、ファイル: " + std::string(row.*kFields[c]) + "）。");
        }
    }

    // Compares the file in the folder with the SHA-256 in the database. A record that names a copy
    // but has no SHA-256 also counts as different, since an empty optional equals no string.
    void CheckCopy(const TKeptRecord& record) {
        if (record.row.CopyFile.empty())
            return;
        const std::string path = "Issued/" + record.row.CopyFile;
        const std::string sha = KeptCopySha(m_dataPath, ViewOf(record.row));
        if (sha.empty())
            m_checker.Tell("控え " + path + Describe(ViewOf(record.row)) +
                           "がないか、読めません。");
        else if (sha != record.copySha)
            m_checker.Tell("控え " + path + Describe(ViewOf(record.row)) +
                           "が記録と違います（変更されています）。");
    }

    const std::string& m_dataPath;
    TChecker& m_checker;
    std::vector<TKeptRecord> m_records;
    std::vector<bool> m_matched;
    std::map<std::string, std::size_t> m_byHash;
};

// A correction or cancellation names a record before it.
std::string DanglingLink(const std::string& name, std::string_view corrects) {
    return name + "の訂正元 " + std::string(corrects) +
           " は、それより前のどの記録でもありません（訂正元の記録が削除されたか、訂正元が変更されて"
           "います）。";
}

// A row without a record to compare with: against its own hash.
void CheckAlone(const std::string& dataPath, const TIssueRowView& row, std::string_view previous,
                const std::string& name, TChecker& checker) {
    if (row.RecordHash.empty() || !checker.InPeriod(row.IssuedAt))
        return;
    const std::string sha = KeptCopySha(dataPath, row);
    if (!row.CopyFile.empty() && sha.empty())
        checker.Tell("控え Issued/" + std::string(row.CopyFile) + Describe(row) +
                     "がないか、読めません。");
    else if (RecordHashOf(row, sha, previous) != row.RecordHash)
        checker.Tell(name + "かその控えが変更されたか、前の行が削除されたか順番が変わっています。");
}

} // namespace

bool TVerifyPeriod::Holds(std::string_view issuedAt) const {
    // Only the date counts: "2026-12-20 10:29:24" becomes "2026-12-20", and year-first text of
    // fixed width sorts by date. Both bounds are inclusive, so this day is inside a period ending
    // on 2026-12-20; an empty bound leaves its side open.
    const std::string_view day = issuedAt.substr(0, 10);
    return (from.empty() || day >= from) && (to.empty() || day <= to);
}

std::string ReportText(const TVerifyReport& report, const TVerifyPeriod& period) {
    std::string text = "発行済み書類の検証";
    if (!period.from.empty() || !period.to.empty())
        text += "（" + period.from + " から " + period.to + " まで）";
    text += ": " + std::to_string(report.checked) + " 件を確かめました。\n";
    if (report.cancelled)
        text += "検証は途中で止められました。\n";
    for (const std::string& problem : report.problems)
        text += problem + "\n";
    if (report.Clean())
        text += "すべての記録と控えが記録どおりです。\n";
    return text;
}

TVerifyReport VerifyIssuedFolder(const std::string& dataPath, TDbIssueStore* records,
                                 const TVerifyPeriod& period, const TVerifyProgress& progress) {
    TChecker checker(period, progress);
    const TLoadedIssueLog loaded = LoadIssueLog(dataPath);
    // A trouble in loading is told, yet the rows that were read are still checked.
    if (!loaded.message.empty())
        checker.Tell(LinesOf(cp932::ToUtf8(loaded.message)));
    const std::vector<TIssueRowView>& rows = loaded.log.rows;
    // Built over all rows, whatever the period, because checking a row needs the hash of the one
    // before it.
    const std::vector<TChainLink> chain =
        ChainOfRows(rows, [&](const TIssueRowView& row) { return KeptCopySha(dataPath, row); });
    const std::vector<int> lines = LineNumbers(loaded.log);
    std::map<std::string, std::size_t> rowByHash; // a hash: the line of its row
    // For a repeated hash emplace keeps the first row's line.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowByHash.emplace(chain[i].hash, static_cast<std::size_t>(lines[i]));
    TRowChecker against(dataPath, checker);
    if (records)
        against.TakeRecords(*records);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Leaves before TellUnmatched, which would report the records of rows not yet visited as
        // deleted.
        if (!checker.Done(i, rows.size()))
            return checker.Report();
        const std::string name =
            "issued.csv の " + std::to_string(lines[i]) + " 行目" + Describe(rows[i]);
        if (checker.InPeriod(rows[i].IssuedAt)) {
            checker.Checked();
            const auto named = rowByHash.find(std::string(rows[i].Corrects));
            if (!rows[i].Corrects.empty() &&
                (named == rowByHash.end() || named->second >= static_cast<std::size_t>(lines[i])))
                checker.Tell(DanglingLink(name, rows[i].Corrects));
        }
        if (records)
            against.Check(rows, chain, i, name, rowByHash);
        else
            CheckAlone(dataPath, rows[i], i == 0 ? kChainStart : chain[i - 1].hash, name, checker);
    }
    if (records)
        against.TellUnmatched();
    checker.Done(rows.size(), rows.size());
    return checker.Report();
}

// Walks the records once to check each on its own and collect its links, then follows the chain
// through the links and compares its end with the stored head.
TVerifyReport VerifyIssueRecords(TDbIssueStore& records, const TVerifyPeriod& period,
                                 const TVerifyProgress& progress) {
    TChecker checker(period, progress);
    const std::size_t total = records.RecordCount();
    struct TLink {
        std::string name;
        std::string hash;
        std::string previous;
        bool inPeriod;
    };
    std::vector<TLink> links;
    std::map<std::string, std::size_t> byHash;
    records.ForEachRecord([&](const TKeptRecord& record) {
        const bool inPeriod = checker.InPeriod(record.row.IssuedAt);
        const std::string name = RecordName(record);
        if (inPeriod) {
            checker.Checked();
            checker.CheckOnItsOwn(record, name);
            // byHash holds just the records already passed, so a record naming itself or a later
            // one is told as dangling.
            if (!record.row.Corrects.empty() && !byHash.contains(record.row.Corrects))
                checker.Tell(DanglingLink(name, record.row.Corrects));
        }
        // Added after the test above, with the index the link gets in the next line.
        byHash.emplace(record.row.RecordHash, links.size());
        links.push_back({name, record.row.RecordHash, record.previousHash, inPeriod});
        return checker.Done(links.size(), total);
    });
    // After a stop the links are incomplete, and the chain checks below would take the unread
    // records for deleted ones.
    if (!checker.Done(links.size(), links.size()))
        return checker.Report();
    // Records kept before there was a chain have no hash until the next
    // append chains them: the chain goes on past them.
    std::string before(kChainStart);
    for (const TLink& link : links) {
        // With B deleted from A, B, C, the record C names B's hash while before is A's; B is not
        // in byHash, so a deletion is told. If X was put between A and B, B names A, which is
        // found, so the order is told.
        if (!link.hash.empty() && link.inPeriod && link.previous != before) {
            if (const auto at = byHash.find(link.previous); at != byHash.end())
                checker.Tell(link.name + "は " + links[at->second].name +
                             "の次にあるはずです（順番が変わっているか、間に記録が加えられて"
                             "います）。");
            else
                checker.Tell(link.name + "の前にあった記録が削除されています。");
        }
        if (!link.hash.empty())
            before = link.hash;
    }
    // Deletions at the end break no link between the remaining records; only the separately stored
    // head shows them.
    const std::string head = records.ChainHead();
    // If the head is B's hash but the walk ended at C, whatever follows B was added. A head that
    // no record has means the last record was deleted.
    if (!head.empty() && head != before) {
        if (const auto at = byHash.find(head); at != byHash.end())
            checker.Tell(links[at->second].name + " より後の記録は加えられたものです。");
        else
            checker.Tell("最後にあった記録が削除されています。");
    }
    return checker.Report();
}

// A data path takes precedence, with the records, if any, as its counterpart. An archive with
// neither yields the store's own message as a problem.
TVerifyReport VerifyIssueStore(IIssueStore& store, const TVerifyPeriod& period,
                               const TVerifyProgress& progress) {
    const TIssueArchive archive = store.Archive();
    try {
        if (!archive.dataPath.empty())
            return VerifyIssuedFolder(archive.dataPath, archive.records, period, progress);
        if (archive.records)
            return VerifyIssueRecords(*archive.records, period, progress);
    } catch (const db::SqlError& error) {
        // A database that fails half way (a lost server, a locked file)
        // leaves the archive unchecked, which is no clean result.
        TVerifyReport report;
        report.problems.push_back("記録を読めなくなったため、確かめられませんでした: " +
                                  std::string(error.what()));
        return report;
    }
    TVerifyReport report;
    report.problems.push_back(LinesOf(cp932::ToUtf8(store.Query().message)));
    return report;
}

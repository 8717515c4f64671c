/*
 * Works out how issued records are linked and prepares new corrections and cancellations.
 * ReadIssuedRecords loads the rows with one hash each, and the other functions address a record by
 * its index in that snapshot. Links are stored only in the later record, whose Corrects holds the
 * hash of the earlier one, so state, refusal and history are found by searching. The snapshot is
 * not updated by CancelIssued, so the records must be read again before they show a new
 * cancellation.
 */
#include "core/usecases/CorrectIssued.h"

#include "core/files/IssueChain.h"
#include "core/platform/Cp932.h"
#include "core/platform/Sha256.h"
#include "core/print/IssueRecord.h"
#include "core/print/PrintKind.h"
#include "core/session/MainState.h"
#include "core/store/IssueStore.h"

#include <algorithm>

namespace {

bool IsCancellation(const TIssueRowView& row) {
    return row.Kind == kKindCancellation;
}

// The records that name record `index` as what they correct or cancel.
std::vector<std::size_t> LinkedTo(const TIssuedRecords& records, std::size_t index) {
    std::vector<std::size_t> linked;
    const std::string& hash = records.hashes[index];
    // Starts after `index` because a record can only name one that came before it. This also keeps
    // the walk in HistoryOf moving forward, and the result is in rising order.
    for (std::size_t i = index + 1; i < records.Rows().size(); ++i) {
        if (records.Rows()[i].Corrects == hash)
            linked.push_back(i);
    }
    return linked;
}

// Gives nothing for a name outside these five, the cancellation kind among them.
std::optional<PrintKind> KindNamed(std::string_view name) {
    for (const PrintKind kind : {PrintKind::Mitsumori, PrintKind::Nouhin, PrintKind::Seikyu,
                                 PrintKind::Goukei, PrintKind::Henkan}) {
        if (name == PrintKindName(kind))
            return kind;
    }
    return std::nullopt;
}

std::string Described(const TIssueRowView& row) {
    std::string text = std::string(row.Kind);
    if (!row.Seiri.empty())
        text += " No." + std::string(row.Seiri);
    return text;
}

} // namespace

std::optional<std::size_t> TIssuedRecords::Find(std::string_view hash) const {
    // An empty Corrects means the record names no other, so it must not match anything.
    if (hash.empty())
        return std::nullopt;
    const auto at = std::find(hashes.begin(), hashes.end(), hash);
    if (at == hashes.end())
        return std::nullopt;
    return static_cast<std::size_t>(at - hashes.begin());
}

std::optional<std::size_t> TIssuedRecords::FindRow(const TIssueRow& row) const {
    // A row with a hash is looked up by that alone. One without is compared field by field, and
    // the first equal row is taken.
    if (!row.RecordHash.empty())
        return Find(row.RecordHash);
    const TIssueRowView view = ViewOf(row);
    const auto at = std::find(Rows().begin(), Rows().end(), view);
    if (at == Rows().end())
        return std::nullopt;
    return static_cast<std::size_t>(at - Rows().begin());
}

TIssuedRecords ReadIssuedRecords(IIssueStore& store) {
    TIssuedRecords records;
    records.loaded = store.Query();
    const std::vector<TChainLink> chain =
        ChainOfRows(records.Rows(), [&](const TIssueRowView& row) {
            // A copy that cannot be had enters the chain as an empty string in place of its
            // SHA-256.
            const std::optional<std::string> copy = store.ReadCopy(row);
            return copy ? Sha256Hex(*copy) : std::string();
        });
    records.hashes.reserve(chain.size());
    for (const TChainLink& link : chain)
        records.hashes.push_back(link.hash);
    return records;
}

RecordState StateOf(const TIssuedRecords& records, std::size_t index) {
    RecordState state = RecordState::Standing;
    for (const std::size_t later : LinkedTo(records, index)) {
        // A cancellation settles the state at once, whereas a correction is only noted, because a
        // cancellation may still follow. Links at 3 (correction) and 5 (cancellation) give
        // Cancelled.
        if (IsCancellation(records.Rows()[later]))
            return RecordState::Cancelled;
        state = RecordState::Corrected;
    }
    return state;
}

std::string RefusalOf(const TIssuedRecords& records, std::size_t index) {
    const TIssueRowView& row = records.Rows()[index];
    if (IsCancellation(row))
        return Sj("取消の記録は、訂正も取消もできません。");
    const std::vector<std::size_t> linked = LinkedTo(records, index);
    // Looked for before corrections, so a record that has both is reported as cancelled.
    for (const std::size_t later : linked) {
        if (IsCancellation(records.Rows()[later]))
            return Sj("この書類（" + Described(row) + "）は " +
                      std::string(records.Rows()[later].IssuedAt) +
                      " に取消されています。\r取消された書類は、訂正も取消もできません。");
    }
    if (!linked.empty()) {
        // Links are in rising order, so the last is the newest direct correction. If that one was
        // itself corrected, asking about it names the next.
        const TIssueRowView& newer = records.Rows()[linked.back()];
        return Sj("この書類（" + Described(row) + "）は " + std::string(newer.IssuedAt) +
                  " に訂正されています。\r訂正するか取消すときは、訂正版（" + Described(newer) +
                  "）の行から行って下さい。");
    }
    return {};
}

// Blanks, tabs and ideographic spaces around a reason are no part of it.
std::optional<std::string> ReasonOf(std::string_view typed) {
    constexpr std::string_view kWideBlank = "\u3000";
    // Repeats until a full pass removes nothing, since one kind of blank can hide another. For a
    // tab and then a space before the text, the first pass removes the tab, the second the space
    // and the third ends the loop.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank :
             {std::string_view(" "), std::string_view("\t"), kWideBlank}) {
            for (; typed.starts_with(blank); trimmed = true)
                typed.remove_prefix(blank.size());
            for (; typed.ends_with(blank); trimmed = true)
                typed.remove_suffix(blank.size());
        }
    }
    if (typed.empty())
        return std::nullopt;
    return std::string(typed);
}

TCorrectionOf CorrectionOf(const TIssuedRecords& records, std::size_t index) {
    const TIssueRowView& row = records.Rows()[index];
    return {records.hashes[index],
            std::string(row.Seiri),
            std::string(row.DocDate),
            std::string(row.Kind),
            {}};
}

void MakeCorrection(TMainState& session, const TDocument& issued, const TCorrectionOf& correction) {
    session.Document = issued;
    // The issued document replaces the one in the session, so the view position, slot, change
    // count and comment of the old one are cleared with it.
    session.Document.TopLine = 0;
    session.CurFileNo = {};
    session.CurChange = 0;
    session.CurComment.clear();
    // An unknown kind leaves the session's print kind as it was.
    if (const std::optional<PrintKind> kind = KindNamed(correction.Kind))
        session.PrnKind = *kind;
    session.Correction = correction;
}

TKeptCopy CancelIssued(IIssueStore& store, const TIssuedRecords& records, std::size_t index,
                       const std::string& reason, std::time_t now) {
    // Starts from a full copy so that the figures, number and date stay those of the original;
    // only the fields that make it a cancellation are replaced.
    TIssueRow row = RowOf(records.Rows()[index]);
    row.IssuedAt = LocalTimeText(now);
    row.Kind = kKindCancellation;
    row.CopyFile.clear();
    row.Corrects = records.hashes[index];
    row.CorrectionReason = reason;
    // Left in place, this would give the new row the hash of the original, and hashes are what
    // links are found by.
    row.RecordHash.clear();
    return store.Append(std::move(row), {});
}

// Goes back to the first record, then gathers all that descends from it, so any record of a
// document gives the same history.
std::vector<std::size_t> HistoryOf(const TIssuedRecords& records, std::size_t index) {
    std::size_t first = index;
    while (const std::optional<std::size_t> earlier =
               records.Find(records.Rows()[first].Corrects)) {
        if (*earlier >= first)
            break; // a link forward is no history; the check of the archive tells it
        first = *earlier;
    }
    std::vector<std::size_t> history{first};
    // The list grows while it is walked, so this must go by index: an insert may move the
    // elements. It ends because each link leads to a higher index.
    for (std::size_t next = 0; next < history.size(); ++next) {
        const std::vector<std::size_t> linked = LinkedTo(records, history[next]);
        history.insert(history.end(), linked.begin(), linked.end());
    }
    // The walk goes level by level, not by age. If 2 and 5 correct 0, and 3 corrects 2, it yields
    // 0, 2, 5, 3, and sorting gives 0, 2, 3, 5.
    std::sort(history.begin(), history.end());
    history.erase(std::unique(history.begin(), history.end()), history.end());
    return history;
}

std::vector<THistoryEntry> HistoryEntries(const TIssuedRecords& records,
                                          const std::vector<std::size_t>& history) {
    std::vector<THistoryEntry> entries;
    for (const std::size_t index : history) {
        const TIssueRowView& row = records.Rows()[index];
        // The cancellation test comes first because a cancellation also has Corrects filled and
        // would otherwise be listed as a correction.
        const char* what = IsCancellation(row) ? "取消" : row.Corrects.empty() ? "発行" : "訂正";
        // A cancellation is of the kind of what it cancels.
        const std::optional<std::size_t> cancelled =
            IsCancellation(row) ? records.Find(row.Corrects) : std::nullopt;
        // When the cancelled record cannot be found, the row's own kind is shown instead.
        const std::string_view kind = cancelled ? records.Rows()[*cancelled].Kind : row.Kind;
        entries.push_back({what, std::string(row.IssuedAt), std::string(kind),
                           std::string(row.Seiri), std::string(row.DocDate),
                           std::string(row.TaxIncluded), std::string(row.CorrectionReason)});
    }
    return entries;
}

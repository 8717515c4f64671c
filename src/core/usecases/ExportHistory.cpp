/*
 * Writes the whole document history as one CSV text in UTF-8, a line for each version, and saves
 * it to a file. HistoryCsv reads the history page by page and AppendVersion turns each version
 * into the columns of kHeader. ExportHistory first makes sure that the target is not some other
 * kind of file, then builds the complete text and replaces the file with it.
 */
#include "core/usecases/ExportHistory.h"

#include "core/db/SqlConnection.h"
#include "core/files/IssueLog.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"
#include "core/platform/PlainText.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kPage = 1000;

// AppendVersion fills its fields in this same order, so a column added or moved here must be
// changed there too. The first name also serves to recognise an earlier export.
constexpr std::array<std::string_view, 10> kHeader{
    "版番号", "保存日時", "スロット", "コメント", "得意先コード",
    "宛名",   "書類日付", "売上",     "消費税",   "請求金額"};

// A text that is not a whole number, an empty one included, counts as 0 in the sums.
std::int64_t NumberOr0(const std::string& text) {
    return WholeNumber<std::int64_t>(text).value_or(0);
}

// The addressee lines and the name, as the document shows them one after another.
std::string Addressee(const TIssueRow& figures) {
    std::string text;
    for (const std::string* part : {&figures.Atena1, &figures.Atena2, &figures.Simei}) {
        // Empty parts are skipped together with their blank: "A", "" and "B" give "A B".
        if (part->empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += *part;
    }
    return text;
}

using Fields = std::array<std::string, kHeader.size()>;

void AppendLine(std::string& text, const Fields& fields) {
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c > 0)
            text += ',';
        AppendCsvField(text, fields[c]);
    }
    text += kLineEnd;
}

void AppendVersion(std::string& text, const TDocumentVersion& version) {
    const TIssueRow& f = version.figures;
    // Sales and tax are each the sum of the standard and the reduced rate: 1000 and 500 give 1500.
    // The date falls back to the document's own writing when there is no ISO form. The array's
    // size stops extra fields from compiling, but a forgotten one would just leave the last column
    // empty.
    AppendLine(text, Fields{std::to_string(version.id), version.savedAt, version.slot.Text(),
                            cp932::ToUtf8(version.comment), f.K_code, Addressee(f),
                            f.DocDateIso.empty() ? f.DocDate : f.DocDateIso,
                            std::to_string(NumberOr0(f.HyojunUriage) + NumberOr0(f.KeigenUriage)),
                            std::to_string(NumberOr0(f.HyojunSyohi) + NumberOr0(f.KeigenSyohi)),
                            f.TaxIncluded});
}

// True when `path` holds something other than an earlier export (a data
// file, the index, the settings named by mistake).
bool HoldsOtherThanAnExport(const std::string& path) {
    const std::string lead = std::string(kBom) + std::string(kHeader[0]);
    const filebytes::Contents file = filebytes::ReadPrefix(path, lead.size());
    // Only the byte order mark and the first column name are compared. A missing, unreadable or
    // empty file gives false and may be written; a file shorter than the mark and name differs
    // from them and is refused.
    return file.status == filebytes::Status::Ok && !file.bytes.empty() && file.bytes != lead;
}

} // namespace

std::string HistoryCsv(IDocumentHistory& history) {
    std::string text(kBom);
    Fields header;
    for (std::size_t c = 0; c < header.size(); ++c)
        header[c] = kHeader[c];
    AppendLine(text, header);
    std::int64_t before = 0;
    for (;;) {
        const std::vector<TDocumentVersion> page = history.Search({}, before, kPage);
        for (const TDocumentVersion& version : page)
            AppendVersion(text, version);
        // A page that is not full is the last. With exactly 1000 versions a second search returns
        // an empty page and ends here, so `page.back()` below always has an element.
        if (page.size() < static_cast<std::size_t>(kPage))
            return text;
        // The next page continues from the last id of this one, so versions already written are
        // not read again.
        before = page.back().id;
    }
}

std::string ExportHistory(IDocumentHistory& history, const std::string& path) {
    if (HoldsOtherThanAnExport(path))
        return paths::ForMessage(path) +
               Sj(" は書き出した履歴ではないファイルのため、上書きしません。");
    try {
        // The text is complete before Replace is called, so a history that fails halfway leaves
        // the existing file as it was.
        return atomicfile::Replace(path, HistoryCsv(history));
    } catch (const db::SqlError& error) {
        return Sj("書類の履歴を読めません。\r") + error.what();
    }
}

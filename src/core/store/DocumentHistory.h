// The history of saved documents: every save of a slot as a version of its
// own, kept for good, searched by customer, date, amount and item names.
#pragma once

#include "core/files/IssueRow.h"
#include "core/store/DocumentId.h"
#include "core/store/DocumentStore.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct TDocument;
struct TOptionRec;

// One saved version. The figures and names are those the issued log's row
// takes from the document (TIssueRow's K_code, Atena1, Atena2, Simei, DocDate,
// DocDateIso, TaxIncluded, TaxExcluded and the rates); its other fields stay
// empty.
struct TDocumentVersion {
    std::int64_t id = 0; // given by the history; newer versions have larger ids
    DocumentId slot;
    std::string comment; // code page 932, as typed in the save dialog
    std::string savedAt; // local time, "2026-12-20 10:29:24"
    std::string image;   // the data file's bytes as saved; empty in search results
    TIssueRow figures;
    std::string itemNames; // UTF-8, the lines' item names, one a line

    friend bool operator==(const TDocumentVersion&, const TDocumentVersion&) = default;
};

// Works out the account of a document read from a file, as the main window
// holds it, with the tax rule of `options`.
void WorkOutAccount(TDocument& doc, const TOptionRec& options);

// The version of `doc` (its account worked out) saved as `image` into `slot`
// at `savedAt`; the era name and tax rate come from `options`.
TDocumentVersion VersionOf(const TDocument& doc, const TOptionRec& options, std::string image,
                           DocumentId slot, const std::string& comment, std::time_t savedAt);

// What to look for; every criterion left empty matches all, the others all
// have to match.
struct THistorySearch {
    std::string customer; // UTF-8: the customer code, or part of an addressee line or name
    std::string dateFrom; // document dates, "2026-12-01", both ends included
    std::string dateTo;
    std::optional<std::int64_t> amountFrom; // amount invoiced with its tax, both ends included
    std::optional<std::int64_t> amountTo;
    std::string itemText;   // UTF-8: part of an item name
    DocumentId slot;        // none: the versions of every slot
    std::string savedUntil; // "2026-12-20 10:29:24": the versions saved then or before
};

class IDocumentHistory {
  public:
    virtual ~IDocumentHistory() = default;

    // Keeps `version` (its id is ignored) and returns the id it got. Raises
    // db::SqlError when it cannot be kept.
    virtual std::int64_t Record(const TDocumentVersion& version) = 0;
    // Up to `limit` versions that match, newest first, from those older than
    // `before` (0: from the newest): the next page starts before the last id
    // of this one. Their images are left out. Raises db::SqlError.
    virtual std::vector<TDocumentVersion> Search(const THistorySearch& search, std::int64_t before,
                                                 int limit) = 0;
    // Reads version `id` into `doc`; on any failure `doc` is untouched and
    // the result carries the message (code page 932).
    virtual TLoadResult Load(std::int64_t id, TDocument& doc) = 0;
};

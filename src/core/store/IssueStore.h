// Where issued documents are kept: each one's record with the copy of exactly
// what was issued (the PDF of a print, the XML of an e-invoice). Records are
// only ever added, never changed.
#pragma once

#include "core/files/IssueLog.h"
#include "core/files/IssuedCopies.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One page of the records a search finds, newest first.
struct TIssuePage {
    std::vector<TIssueRow> rows;
    std::int64_t next = 0;  // the position the next page is read before
    bool more = false;      // older records may be found on the next page
    std::int64_t total = 0; // every record the store holds, found or not
    // Code page 932: about records that could not be read, or why none could.
    std::string message;
    bool failed = false; // the page could not be read at all
};

class TDbIssueStore;

// What a check of the archive goes over: the data directory whose Issued
// folder holds the log and copies (empty for none), and the records in a
// database (null for none).
struct TIssueArchive {
    std::string dataPath;
    TDbIssueStore* records = nullptr;
};

class IIssueStore {
  public:
    virtual ~IIssueStore() = default;

    // Keeps `copy` (a PDF, or an e-invoice's XML: see CopyTypeOf) as the copy
    // of the issued document `row` and adds its record (the row's CopyFile is
    // filled by the store, named as the copy's type). The record is added also
    // when the copy could not be kept, so what was issued stays on record.
    // An empty `copy` adds the record alone, without a copy (a cancellation).
    virtual TKeptCopy Append(TIssueRow row, const std::string& copy) = 0;
    // Every record, oldest first, with the message (code page 932) about
    // records that could not be read; an empty store is an empty log.
    virtual TLoadedIssueLog Query() = 0;
    // Up to `limit` records `filter` lets through, newest first, from those
    // before the position `before` (0: from the newest); a page's `next` is
    // where the page after it starts.
    virtual TIssuePage Search(const TIssueFilter& filter, std::int64_t before, int limit) = 0;
    // The bytes of the copy kept for `row`; nothing when it has none or it
    // cannot be read.
    virtual std::optional<std::string> ReadCopy(const TIssueRowView& row) = 0;
    // The file a viewer opens to show the copy kept for `row` (also when the
    // file has gone, for the message that says so); empty when it has none.
    virtual std::string CopyPath(const TIssueRowView& row) const = 0;
    // True when `path` lies among what the store keeps, where no other
    // program's file may be written.
    virtual bool Holds(const std::string& path) const = 0;
    // What a check of the archive goes over; nothing for a store that keeps
    // nothing of its own.
    virtual TIssueArchive Archive() { return {}; }
};

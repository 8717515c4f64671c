// Where documents are kept: each under its id with the comment and date of
// its last save, listed for the file dialog. Saving replaces a document and
// its list entry as one, so that either both are new or both as they were.
#pragma once

#include "core/files/IndexFile.h"
#include "core/store/DocumentId.h"

#include <string>

struct TDocument;

// The list the file dialog shows: one row per id in the layout of
// indexfile's rows (number, date, comment), the row to pre-select, and
// whether the list could not be read whole (see indexfile::List).
using TDocumentList = indexfile::List;

enum class LoadStatus { Ok, Missing, Unreadable, Damaged };

struct TLoadResult {
    LoadStatus status = LoadStatus::Ok;
    std::string message; // code page 932, empty on success
};

struct TSaveResult {
    bool stored = false; // the document and its entry hold the new save
    std::string message; // code page 932; empty when all went well
    // Code page 932: the save stands, but its version is not in the history.
    std::string historyNotice = {};
};

class IDocumentStore {
  public:
    virtual ~IDocumentStore() = default;

    // Every id with its entry; the row of `current` is pre-selected, else the
    // one saved last, else the first. A save cut short before is ended first.
    virtual TDocumentList List(DocumentId current) = 0;
    // The question whether to repair a damaged list, and the repair: the
    // list is made again from the rows that `list` could read. Repair returns
    // an empty text on success, else the message.
    virtual std::string RepairQuestion() const = 0;
    virtual std::string Repair(const TDocumentList& list) = 0;

    // Whether a document is stored under `id`.
    virtual bool Exists(DocumentId id) = 0;
    // Reads the document of `id` into `doc`; on any failure `doc` is
    // untouched and the result carries the message to show.
    virtual TLoadResult Load(DocumentId id, TDocument& doc) = 0;
    // Stores `doc` under `id` with `comment` and today's date in its entry,
    // which becomes the one saved last. The message says what failed and what
    // the store holds now.
    virtual TSaveResult Save(const TDocument& doc, DocumentId id, const std::string& comment) = 0;
};

// Where documents are kept: each under its id with the comment and date of
// its last save, listed for the file dialog. Saving replaces a document and
// its list entry as one, so that either both are new or both as they were.
#pragma once

#include "core/files/IndexFile.h"
#include "core/store/DocumentId.h"

#include <cstdint>
#include <string>
#include <utility>

struct TDocument;

// How often a stored document was saved: the server's slots table counts up
// each save of a slot, so that a session can tell another's save since it
// read or wrote the slot. 0 for a slot never saved, and for the files, which
// do not count. kAnyChange saves without comparing.
using SlotChange = std::int64_t;
inline constexpr SlotChange kAnyChange = -1;

// The list the file dialog shows: one row per id in the layout of
// indexfile's rows (number, date, comment), the row to pre-select, and
// whether the list could not be read whole (see indexfile::List).
using TDocumentList = indexfile::List;

enum class LoadStatus { Ok, Missing, Unreadable, Damaged };

struct TLoadResult {
    TLoadResult(LoadStatus status = LoadStatus::Ok, std::string message = {}, SlotChange change = 0)
        : status(status), message(std::move(message)), change(change) {}

    LoadStatus status;
    std::string message; // code page 932, empty on success
    SlotChange change;   // of the document read
};

struct TSaveResult {
    TSaveResult(bool stored = false, std::string message = {}, SlotChange change = 0,
                std::string savedElsewhereAt = {})
        : stored(stored), message(std::move(message)), change(change),
          savedElsewhereAt(std::move(savedElsewhereAt)) {}

    bool stored;         // the document and its entry hold the new save
    std::string message; // code page 932; empty when all went well
    // The slot's change now: the new save's, or the other's that refused it.
    SlotChange change;
    // Not stored because the slot was saved by another since its change as
    // given: when that save was made ("2026-12-20 10:29:24"), else empty.
    std::string savedElsewhereAt;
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
    // the store holds now. A store that counts changes stores nothing when
    // the slot's change is no longer `seen` (unless it is kAnyChange), and
    // says when it was saved instead.
    virtual TSaveResult Save(const TDocument& doc, DocumentId id, const std::string& comment,
                             SlotChange seen) = 0;
};

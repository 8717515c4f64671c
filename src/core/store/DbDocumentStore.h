// The document store of the server mode: the slots table holds each filled
// slot's data file image and its list entry, and every save is also kept as
// a version in the history, in the same transaction.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/DocumentStore.h"

struct TOptionRec;

class TDbDocumentStore final : public IDocumentStore {
  public:
    // Over a database that has the schema; `options` give the era name and
    // tax rate of the versions' figures and outlive the store.
    TDbDocumentStore(db::ISqlConnection& connection, const TOptionRec& options)
        : m_connection(connection), m_options(options), m_history(connection) {}

    TDocumentList List(DocumentId current) override;
    // The slots table is never damaged as an index file can be: there is no
    // repair to ask for.
    std::string RepairQuestion() const override { return {}; }
    std::string Repair(const TDocumentList&) override { return {}; }
    bool Exists(DocumentId id) override;
    TLoadResult Load(DocumentId id, TDocument& doc) override;
    // Each load gives the slot's change; a save compares it in its own
    // transaction and stores nothing over another's save since.
    TSaveResult Save(const TDocument& doc, DocumentId id, const std::string& comment,
                     SlotChange seen) override;

  private:
    // The save's transaction: the slot's change compared, the version and
    // the slot written. Raises db::SqlError.
    TSaveResult SaveOnce(const TDocumentVersion& version, DocumentId id, const std::string& image,
                         SlotChange seen);

    db::ISqlConnection& m_connection;
    const TOptionRec& m_options;
    TDbDocumentHistory m_history;
};

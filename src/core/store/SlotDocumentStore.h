// The document store of a data directory: each document in its data file
// SAVEnnn.DAT, the list in INDEX.DAT.
#pragma once

#include "core/store/DocumentStore.h"

#include <string>
#include <utility>

class TSlotDocumentStore final : public IDocumentStore {
  public:
    explicit TSlotDocumentStore(std::string dataPath) : m_dataPath(std::move(dataPath)) {}

    TDocumentList List(DocumentId current) override;
    std::string RepairQuestion() const override;
    std::string Repair(const TDocumentList& list) override;
    bool Exists(DocumentId id) override;
    TLoadResult Load(DocumentId id, TDocument& doc) override;
    // The files count no changes: a save never compares.
    TSaveResult Save(const TDocument& doc, DocumentId id, const std::string& comment,
                     SlotChange seen) override;

  private:
    std::string m_dataPath;
};

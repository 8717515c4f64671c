// The local mode's document store: the slot files, and each save kept as a
// version in the history after the files are written. A version that cannot
// be kept leaves the save as it stands and says so; the next start takes in
// the slot file that the history then misses.
#pragma once

#include "core/store/DocumentHistory.h"
#include "core/store/DocumentStore.h"

#include <memory>
#include <string>

class TRecordedDocumentStore final : public IDocumentStore {
  public:
    // `history` is nothing when it is off or read-only (the user was told at
    // the start); `refusal` (code page 932), when not empty, refuses every
    // save: another PC holds the folder. `options` outlive the store.
    TRecordedDocumentStore(std::unique_ptr<IDocumentStore> files, IDocumentHistory* history,
                           const TOptionRec& options, std::string refusal = {})
        : m_files(std::move(files)), m_history(history), m_options(options),
          m_refusal(std::move(refusal)) {}

    TDocumentList List(DocumentId current) override { return m_files->List(current); }
    std::string RepairQuestion() const override { return m_files->RepairQuestion(); }
    std::string Repair(const TDocumentList& list) override;
    bool Exists(DocumentId id) override { return m_files->Exists(id); }
    TLoadResult Load(DocumentId id, TDocument& doc) override { return m_files->Load(id, doc); }
    TSaveResult Save(const TDocument& doc, DocumentId id, const std::string& comment,
                     SlotChange seen) override;

  private:
    std::unique_ptr<IDocumentStore> m_files;
    IDocumentHistory* m_history;
    const TOptionRec& m_options;
    std::string m_refusal;
};

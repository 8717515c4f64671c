// The table of document store implementations the contract runs against.
// Each backend starts empty, and can be made to fail its saves as a full disk
// or a lost connection would.
#pragma once

#include "TestDatabases.h"
#include "TestFiles.h"

#include "core/platform/AtomicFile.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentStore.h"
#include "core/store/SlotDocumentStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class DocumentBackend {
  public:
    virtual ~DocumentBackend() = default;

    virtual IDocumentStore& Store() = 0;
    virtual void FailSaves() = 0;
    virtual void StopFailing() = 0;
    // Why the backend cannot run here, empty when it can.
    virtual std::string Skipped() const { return {}; }
};

// The files of a data directory: SAVEnnn.DAT and INDEX.DAT.
class SlotFilesBackend final : public DocumentBackend {
  public:
    ~SlotFilesBackend() override { atomicfile::SetFaultHook(nullptr); }

    IDocumentStore& Store() override { return m_store; }
    void FailSaves() override {
        atomicfile::SetFaultHook(
            [](const char* step) { return std::strcmp(step, "write") ? 0 : ENOSPC; });
    }
    void StopFailing() override { atomicfile::SetFaultHook(nullptr); }

  private:
    TempDir m_dir;
    TSlotDocumentStore m_store{m_dir.Path()};
};

// The slots table of a database. A save fails while its versions table is
// out of reach.
class DbDocumentBackend final : public DocumentBackend {
  public:
    explicit DbDocumentBackend(const TDatabaseKind& kind) : m_database(kind) {
        if (m_database.connection)
            m_store = std::make_unique<TDbDocumentStore>(*m_database.connection, m_options);
    }

    IDocumentStore& Store() override { return *m_store; }
    void FailSaves() override {
        m_database.connection->Execute("ALTER TABLE versions RENAME TO versions_away");
    }
    void StopFailing() override {
        m_database.connection->Execute("ALTER TABLE versions_away RENAME TO versions");
    }
    std::string Skipped() const override { return m_database.skipped; }

  private:
    TOpenTestDatabase m_database;
    TOptionRec m_options;
    std::unique_ptr<TDbDocumentStore> m_store;
};

struct DocumentBackendRow {
    std::string name;
    std::function<std::unique_ptr<DocumentBackend>()> make;
};

inline void PrintTo(const DocumentBackendRow& row, std::ostream* out) {
    *out << row.name;
}

inline std::vector<DocumentBackendRow> DocumentBackends() {
    std::vector<DocumentBackendRow> rows{
        {"SlotFiles", [] { return std::make_unique<SlotFilesBackend>(); }}};
    for (const TDatabaseKind& kind : kTestDatabases)
        rows.push_back({kind.name, [&kind] { return std::make_unique<DbDocumentBackend>(kind); }});
    return rows;
}

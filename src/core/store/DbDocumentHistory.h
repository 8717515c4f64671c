// The history of saved documents in the database's versions table.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/store/DocumentHistory.h"

class TDbDocumentHistory final : public IDocumentHistory {
  public:
    // Over a database that has the schema (db::Migrate).
    explicit TDbDocumentHistory(db::ISqlConnection& connection) : m_connection(connection) {}

    std::int64_t Record(const TDocumentVersion& version) override;
    std::vector<TDocumentVersion> Search(const THistorySearch& search, std::int64_t before,
                                         int limit) override;
    TLoadResult Load(std::int64_t id, TDocument& doc) override;

    // Keeps `version` as Record does, within the caller's transaction; a
    // version found in a slot file at a start, not saved by this program,
    // says so.
    enum class VersionOrigin { Save, SlotFile };
    std::int64_t Insert(const TDocumentVersion& version,
                        VersionOrigin origin = VersionOrigin::Save);
    // The image of version `id`, nothing when there is none. Raises db::SqlError.
    std::optional<std::string> Image(std::int64_t id);

  private:
    db::ISqlConnection& m_connection;
};

// A data directory as the local mode leaves it: two filled slots (one saved
// twice) with their index, every save also a version of the history database
// Kestrin.db beside them, and three issued documents with their copies.
#pragma once

#include "FilesFixture.h"
#include "IssuedRow.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/platform/Cp932.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

inline TOptionRec Reiwa() {
    TOptionRec options;
    options.Gengo = Sj("令和");
    options.Syohi = 10;
    return options;
}

// Every file below `dir` by its path from there, with its bytes; the history
// database aside, which stays where it is.
inline std::map<std::string, std::string> FilesBelow(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        if (entry.is_regular_file() && name.rfind("Kestrin.db", 0) != 0)
            files[name] = ReadBytes(entry.path().string());
    }
    return files;
}

class TFilledDataDirectory final {
  public:
    TFilledDataDirectory() { db::Migrate(m_local); }

    void Fill() {
        TDocument doc = ReadFilledFixture();
        WorkOutAccount(doc, m_options);
        Save(doc, 3, "見積", "一度目");
        Save(doc, 17, "請求", "山田商店");
        Save(doc, 3, "見積 改", "二度目");
        TIssuedFolderStore issued(m_dir.Path());
        ASSERT_TRUE(issued.Append(SampleIssuedRow("A-1"), "%PDF-1.4 first").OnRecord());
        ASSERT_TRUE(issued.Append(SampleIssuedRow("A-1"), "%PDF-1.4 again").OnRecord());
        ASSERT_TRUE(issued.Append(SampleIssuedRow("B-7"), "%PDF-1.4 other").OnRecord());
    }

    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    db::ISqlConnection& History() { return m_local; }
    const TOptionRec& Options() const { return m_options; }

  private:
    // Saves into the slot files, each save also a version of the history.
    void Save(TDocument doc, int slot, const char* comment, const char* addressee) {
        doc.Doc.Head.Atena1 = Sj(addressee);
        ASSERT_TRUE(m_slots.Save(doc, DocumentId::Slot(slot), Sj(comment), kAnyChange).stored);
        const datafile::Image image = datafile::BuildImage(doc);
        m_history.Record(VersionOf(doc, m_options, image.bytes, DocumentId::Slot(slot), Sj(comment),
                                   std::time(nullptr)));
    }

    TOptionRec m_options = Reiwa();
    TempDir m_dir;
    TSlotDocumentStore m_slots{m_dir.Path()};
    db::TSqliteConnection m_local{m_dir.File("Kestrin.db")};
    TDbDocumentHistory m_history{m_local};
};

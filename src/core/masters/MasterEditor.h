// What the dialog of a list does with it, the same for customers and items:
// records found by what is typed, shown and edited as the texts of their
// fields, stored with their checks, and CSV files read with a preview before
// they are taken in.
#pragma once

#include "core/masters/MasterCsv.h"
#include "core/masters/MasterStore.h"

#include <memory>
#include <string>
#include <vector>

// What storing the fields' texts did: the store's answer, or the problems of
// the texts (code page 932), when there are any, and nothing was stored.
// A registration number whose check digit disagrees is no problem once the
// user chose to keep it: until then `question` asks (and nothing was stored).
struct TEditorSave {
    MasterSave result = MasterSave::Saved;
    std::vector<std::string> problems;
    std::string question;

    bool Stored() const { return problems.empty() && question.empty(); }
};

// A file read for the preview: its problem lines and how many rows can be
// taken in (those without a problem).
struct TImportPreview {
    std::vector<std::string> problems; // code page 932
    std::size_t goodRows = 0;
    std::size_t badRows = 0;
    bool readable = true; // false when the file itself cannot be used
};

class IMasterEditor {
  public:
    virtual ~IMasterEditor() = default;

    virtual std::vector<TMasterField> Fields() const = 0;
    // Finds the records for `typed` (see IMasterStore::Search); returns how many.
    virtual std::size_t Search(std::string_view typed, std::size_t limit) = 0;
    virtual std::vector<std::string> Texts(std::size_t found) const = 0;
    // Reads a found record again, as it is stored now; false when it is gone.
    virtual bool Reread(std::size_t found) = 0;
    // Adds a record of the texts, or stores them over found record `found`;
    // `keepCheckDigit` when the user answered the question to keep the number.
    virtual TEditorSave Add(const std::vector<std::string>& texts, bool keepCheckDigit) = 0;
    virtual TEditorSave Change(std::size_t found, const std::vector<std::string>& texts,
                               bool keepCheckDigit) = 0;
    // Takes the stored record's change count, so that the next Change stores
    // over what another did.
    virtual void Overwrite(std::size_t found) = 0;
    virtual MasterDelete Delete(std::size_t found) = 0;

    virtual TImportPreview ReadImport(std::string_view bytes, const CsvProgress& progress) = 0;
    // Takes in the rows of the last file read that have no problem; returns how many.
    virtual std::size_t Import() = 0;
    // Every record listed, as a CSV file.
    virtual std::string Export() = 0;
};

template <typename Record> class TMasterEditor final : public IMasterEditor {
  public:
    using Reader = TCsvRead<Record> (*)(std::string_view, const CsvProgress&);
    using Writer = std::string (*)(const std::vector<Record>&);

    TMasterEditor(IMasterStore<Record>& store, Reader read, Writer write)
        : m_store(store), m_read(read), m_write(write) {}

    std::vector<TMasterField> Fields() const override { return MasterFields<Record>(); }
    std::size_t Search(std::string_view typed, std::size_t limit) override {
        m_found = m_store.Search(typed, limit);
        return m_found.size();
    }
    std::vector<std::string> Texts(std::size_t found) const override {
        return MasterTexts(m_found.at(found));
    }
    bool Reread(std::size_t found) override {
        const std::optional<Record> now = m_store.Get(m_found.at(found).Code);
        if (now)
            m_found[found] = *now;
        return now.has_value();
    }
    TEditorSave Add(const std::vector<std::string>& texts, bool keepCheckDigit) override {
        TCsvRow<Record> row = MasterFromTexts<Record>(texts);
        if (TEditorSave refused = Checked(row, keepCheckDigit); !refused.Stored())
            return refused;
        return {m_store.Add(row.record), {}, {}};
    }
    TEditorSave Change(std::size_t found, const std::vector<std::string>& texts,
                       bool keepCheckDigit) override {
        TCsvRow<Record> row = MasterFromTexts<Record>(texts);
        if (TEditorSave refused = Checked(row, keepCheckDigit); !refused.Stored())
            return refused;
        row.record.Code = m_found.at(found).Code; // the code is the record's key
        row.record.ChangeCount = m_found[found].ChangeCount;
        const MasterSave result = m_store.Change(row.record);
        if (result == MasterSave::Saved)
            m_found[found] = row.record;
        return {result, {}, {}};
    }
    void Overwrite(std::size_t found) override {
        if (const std::optional<Record> now = m_store.Get(m_found.at(found).Code))
            m_found[found].ChangeCount = now->ChangeCount;
    }
    MasterDelete Delete(std::size_t found) override {
        return m_store.Delete(m_found.at(found).Code);
    }

    TImportPreview ReadImport(std::string_view bytes, const CsvProgress& progress) override {
        m_import = m_read(bytes, progress);
        TImportPreview preview{ProblemLines(m_import), 0, 0, m_import.fileProblem.empty()};
        for (const TCsvRow<Record>& row : m_import.rows)
            ++(row.problems.empty() ? preview.goodRows : preview.badRows);
        return preview;
    }
    std::size_t Import() override {
        std::vector<Record> good;
        for (const TCsvRow<Record>& row : m_import.rows)
            if (row.problems.empty())
                good.push_back(row.record);
        m_store.Import(good);
        m_import = {};
        return good.size();
    }
    std::string Export() override { return m_write(m_store.Search("", kEveryRecord)); }

  private:
    // The row's problems, the check digit's left out when it is kept, and
    // the question when it is the only one.
    static TEditorSave Checked(TCsvRow<Record>& row, bool keepCheckDigit) {
        const std::string checkDigit = CheckDigitProblem(row.record);
        if (!checkDigit.empty()) {
            std::erase(row.problems, checkDigit);
            if (!keepCheckDigit && row.problems.empty())
                return {MasterSave::Saved, {}, CheckDigitQuestion(row.record)};
            if (!keepCheckDigit)
                row.problems.push_back(checkDigit);
        }
        return {MasterSave::Saved, row.problems, {}};
    }

    static constexpr std::size_t kEveryRecord = 1u << 31;

    IMasterStore<Record>& m_store;
    Reader m_read;
    Writer m_write;
    std::vector<Record> m_found;
    TCsvRead<Record> m_import;
};

// The dialog of the customer list (得意先) or the item list (商品): the list
// with type-ahead on code, reading and name, the chosen record's fields to
// add, change or delete, and the import and export of CSV files.
#pragma once

#include <QDialog>

#include "core/masters/MasterEditor.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class ByteEdit;
class QBoxLayout;
class QTableWidget;

class MasterDialog final : public QDialog {
    Q_OBJECT

  public:
    // `listed` are the fields the list shows, `what` the list's name (UTF-8,
    // as in "得意先").
    MasterDialog(IMasterEditor& editor, const QString& what, std::vector<std::size_t> listed,
                 QWidget* parent = nullptr);

    // The most records the list shows for a text typed.
    static constexpr std::size_t kListed = 200;

    // Makes the dialog one to choose a record from, its search started with
    // `typed`: the 選択 button, Enter in the search or the list, or a double
    // click on a row accept it with that record.
    void OfferChoice(const std::string& typed);
    // The code of the record chosen; nothing until one is.
    const std::optional<std::string>& ChosenCode() const { return m_chosenCode; }

  private:
    void Guarded(void (MasterDialog::*step)());
    void Refresh();
    void ShowChosen();
    void NewRecord();
    void Save();
    std::optional<TEditorSave> Stored(const std::function<TEditorSave(bool)>& save);
    void SaveChange(std::size_t found, const std::vector<std::string>& texts);
    void Delete();
    void Import();
    void Export();
    std::vector<std::string> FieldTexts() const;
    std::optional<std::size_t> Chosen() const;
    void Tell(const std::string& cp932);
    void Choose();

    IMasterEditor& m_editor;
    QString m_what;
    std::vector<std::size_t> m_listed;
    ByteEdit* m_search = nullptr;
    QTableWidget* m_list = nullptr;
    std::vector<ByteEdit*> m_fields;
    QBoxLayout* m_closeRow = nullptr;
    std::optional<std::string> m_chosenCode;
};

// What the search dialogs of the File menu share: the fields read as the core
// reads typed days and amounts (a field that cannot be read is told and
// focused), their buttons and the amounts they show.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QAbstractItemModel;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace searchfields {

// What the user typed, as the core reads it: full-width digits and signs
// made half-width, blanks around it dropped.
std::string Typed(const QLineEdit* edit);

// A button that Enter does not press: Enter belongs to the field or row it
// is typed in.
QPushButton* Button(const char* name, const char* caption, QWidget* parent);

// Row `row` of the search fields: `caption` (its mnemonic for `from`), then
// `from`, and `to` after a "～" when the row is a range.
void AddRow(QGridLayout& layout, int row, const char* caption, QLineEdit* from, QLineEdit* to);

// A search field `width` pixels wide.
QLineEdit* Edit(const char* name, int width, QWidget* parent);

// The buttons 検索 and 条件を消す, right of the first two rows of `layout`.
struct SearchButtons {
    QPushButton* search;
    QPushButton* clear;
};
SearchButtons AddSearchButtons(QGridLayout& layout, QWidget* parent);

// The list "Grid" of `model`: whole rows, one chosen at a time, never
// edited, one text line a row.
QTableView* NewList(QAbstractItemModel* model, QWidget* parent);

// The day typed into `edit` in `into` ("2026-12-20"), nothing for an empty
// field. False, after a message over `parent`, when it is no day.
bool ReadDay(QLineEdit* edit, std::optional<std::string>& into, QWidget* parent);
// The amount typed into `edit` in `into`, nothing for an empty field. False,
// after a message over `parent`, when it is no amount.
bool ReadAmount(QLineEdit* edit, std::optional<std::int64_t>& into, QWidget* parent);

// 1234567 as "1,234,567".
QString Grouped(std::int64_t value);

} // namespace searchfields

/*
 * Builds the widgets of a search dialog and turns what is typed in them into values. ReadDay() and
 * ReadAmount() take the text through Typed(), let the core parse it and leave an unreadable one to
 * Refuse(), so a caller only has to stop on false. The functions keep no state; the widgets belong
 * to the parents and layouts passed in.
 */
#include "ui/files/SearchFields.h"

#include "core/doc/TypedInput.h"
#include "core/platform/Cp932.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace searchfields {

namespace {

// Tells that the text of `edit` is not `what`, and puts the user back in it.
void Refuse(QLineEdit* edit, const char* what, QWidget* parent) {
    // `what` begins with the closing bracket of the one opened here, as in 「abc」は日付として読めません. Text
    // that code page 932 cannot hold is shown as "?".
    ShowMessage(Sj("「") + FromQt(edit->text().trimmed()).value_or("?") + Sj(what),
                MsgIcon::Warning, MsgButtons::OK, parent);
    // After the message has closed, so the focus lands in the field with its text ready to be
    // typed over.
    edit->setFocus();
    edit->selectAll();
}

} // namespace

std::string Typed(const QLineEdit* edit) {
    // Compatibility normalization turns "１２，０００" into "12,000" before the parsers see it.
    return edit->text().normalized(QString::NormalizationForm_KC).trimmed().toUtf8().toStdString();
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void AddRow(QGridLayout& layout, int row, const char* caption, QLineEdit* from, QLineEdit* to) {
    QWidget* parent = from->parentWidget();
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setBuddy(from);
    layout.addWidget(label, row, 0);
    // A single field spans columns 1 to 3, so its right edge can line up with ranges, which use 1
    // for `from`, 2 for the "～" and 3 for `to`.
    layout.addWidget(from, row, 1, 1, to ? 1 : 3);
    if (!to)
        return;
    // "～" alone says nothing: the second field of a range is named.
    to->setAccessibleName(QString::fromUtf8(caption).section(QLatin1Char('('), 0, 0) +
                          QStringLiteral(" まで"));
    layout.addWidget(new QLabel(QStringLiteral("～"), parent), row, 2);
    layout.addWidget(to, row, 3);
}

QLineEdit* Edit(const char* name, int width, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

SearchButtons AddSearchButtons(QGridLayout& layout, QWidget* parent) {
    const SearchButtons buttons{Button("btnSearch", "検索(&F)", parent),
                                Button("btnClear", "条件を消す(&L)", parent)};
    layout.addWidget(buttons.search, 0, 5);
    layout.addWidget(buttons.clear, 1, 5);
    return buttons;
}

QTableView* NewList(QAbstractItemModel* model, QWidget* parent) {
    auto* list = new QTableView(parent);
    list->setObjectName("Grid");
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed height from the font, for instance 15 + 6 = 21 pixels, spares measuring the rows'
    // contents.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    return list;
}

// An empty field returns true and leaves `into` untouched, so the caller passes in an empty
// optional.
bool ReadDay(QLineEdit* edit, std::optional<std::string>& into, QWidget* parent) {
    const std::string text = Typed(edit);
    if (text.empty())
        return true;
    into = ParseDay(text);
    if (!into)
        Refuse(edit,
               "」は日付として読めません。\r2026/12/20 や 令和8年12月20日 の形で入力して下さい。",
               parent);
    return into.has_value();
}

// Treats an empty field as ReadDay() does: true, with `into` left as it was.
bool ReadAmount(QLineEdit* edit, std::optional<std::int64_t>& into, QWidget* parent) {
    const std::string text = Typed(edit);
    if (text.empty())
        return true;
    into = ParseAmount(text);
    if (!into)
        Refuse(edit, "」は金額として読めません。\r数字で入力して下さい。", parent);
    return into.has_value();
}

QString Grouped(std::int64_t value) {
    // Commas are set from the right: 1234567 has 7 digits, so i = 4 gives "1234,567" and i = 1
    // gives "1,234,567". Three digits or fewer get none. The sign is put back last, so it is never
    // counted as a digit.
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace searchfields

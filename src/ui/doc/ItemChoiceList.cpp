/*
 * Keeps a vector of items and the visible rows in the same order, so that a row number is enough
 * to get from a click or the current row back to its item. Offer fills both and places the list,
 * Step moves the current row, and Chosen reads it.
 */
#include "ui/doc/ItemChoiceList.h"

#include "core/doc/NumText.h"
#include "ui/platform/QtText.h"

#include <algorithm>

namespace {

constexpr int kShownRows = 8;

QString ChoiceText(const TItem& item) {
    return ToQt(item.Name) + QStringLiteral("  [") + ToQt(item.Code) + QStringLiteral("]  ") +
           ToQt(FormatAmount("%8.0N", item.Tanka)).trimmed() + QStringLiteral("円") +
           (item.Keigen ? QStringLiteral(" 軽") : QString());
}

} // namespace

ItemChoiceList::ItemChoiceList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("ItemChoices"));
    setAccessibleName(QStringLiteral("商品の候補"));
    setFocusPolicy(Qt::NoFocus); // the field keeps the focus and the input method
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* clicked) {
        Clicked(m_items.at(static_cast<std::size_t>(row(clicked))));
    });
}

void ItemChoiceList::Offer(const QWidget* field, std::vector<TItem> items) {
    m_items = std::move(items);
    clear();
    for (const TItem& item : m_items)
        addItem(ChoiceText(item));
    setCurrentRow(-1);
    const int rows = std::min(count(), kShownRows);
    const int height = rows * sizeHintForRow(0) + 2 * frameWidth();
    const QRect at = field->geometry();
    const int below = at.bottom() + 1;
    // With three rows of 18 and a frame of 1 the height is 56: under a field ending at 400 in a
    // parent 440 high, 401 + 56 is too much, so the list goes above.
    const int top = below + height <= parentWidget()->height() ? below : at.top() - height;
    setGeometry(at.left(), std::max(top, 0), at.width(), height);
    raise();
    show();
}

void ItemChoiceList::Step(int rows) {
    if (count() == 0)
        return;
    const int next = currentRow() < 0 ? 0 : std::clamp(currentRow() + rows, 0, count() - 1);
    setCurrentRow(next);
}

std::optional<TItem> ItemChoiceList::Chosen() const {
    // The current row outlives hiding, so a hidden list must be ruled out separately.
    if (!isVisible() || currentRow() < 0)
        return std::nullopt;
    return m_items.at(static_cast<std::size_t>(currentRow()));
}

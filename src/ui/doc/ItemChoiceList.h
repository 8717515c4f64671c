// The list of items under a 品名 field: what the typed text finds, shown
// without taking the focus, so that typing and the input method stay in the
// field. The field's page moves through it and takes the chosen item.
#pragma once

#include "core/masters/MasterRec.h"

#include <QListWidget>

#include <optional>
#include <vector>

class ItemChoiceList final : public QListWidget {
    Q_OBJECT

  public:
    explicit ItemChoiceList(QWidget* parent);

    // Shows `items` under `field` (over it, where the page has no room
    // below), none of them chosen yet.
    void Offer(const QWidget* field, std::vector<TItem> items);
    // Moves the choice one row down or up (-1); the first Down chooses the first row.
    void Step(int rows);
    // The item chosen with the keys, if one is.
    std::optional<TItem> Chosen() const;

  signals:
    // An item was clicked.
    void Clicked(const TItem& item);

  private:
    std::vector<TItem> m_items;
};

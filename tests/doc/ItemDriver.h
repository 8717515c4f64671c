// Items in the program's database of a main window, for the tests of the list
// under a 品名 field.
#pragma once

#include "app/Main.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "ui/doc/ContentsPage.h"
#include "ui/doc/ItemChoiceList.h"

#include "SampleMasters.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QTest>

#include <vector>

namespace itemtest {

// The data directory, where the program's database is, made before the
// window opens.
inline bool MakeDataDirectory() {
    return QDir().mkpath(kestrintest::HomeDir() + QStringLiteral("/Documents/Kestrin"));
}

// The store of the window's database, as the item list uses it.
inline TDbItemStore Items(TfmMain& main) {
    return TDbItemStore(static_cast<MasterCommandHost&>(main).Database());
}

inline bool AddItems(TfmMain& main, std::vector<TItem> items) {
    TDbItemStore store = Items(main);
    for (TItem& item : items)
        if (store.Add(item) != MasterSave::Saved)
            return false;
    return true;
}

inline ItemChoiceList* Choices(const TfmMain& main) {
    return main.findChild<ItemChoiceList*>(QStringLiteral("ItemChoices"));
}

inline bool ChoicesShown(const TfmMain& main) {
    const ItemChoiceList* list = Choices(main);
    return list && list->isVisible();
}

// The rows the list shows, as their texts.
inline QStringList ChoiceTexts(const TfmMain& main) {
    QStringList texts;
    if (const ItemChoiceList* list = Choices(main); list && list->isVisible())
        for (int r = 0; r < list->count(); ++r)
            texts << list->item(r)->text();
    return texts;
}

// Time enough for the lookup after typing rests, several times over.
inline void WaitPastTheLookup() {
    QTest::qWait(ContentsPage::kChoiceDelayMs * 5);
}

} // namespace itemtest

#include "app/commands/MasterCommands.h"

#include "app/commands/MasterCommandHost.h"
#include "core/masters/DbMasterStore.h"
#include "core/masters/MasterEditor.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "core/usecases/ItemEntry.h"
#include "ui/masters/MasterDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/CommandSupport.h"

namespace {

// The list's columns: code, reading and name.
const std::vector<std::size_t> kCustomerListed{0, 5, 4};
const std::vector<std::size_t> kItemListed{0, 2, 1};

// Runs `work` on the program's database; a database that cannot be opened or
// fails is told.
template <typename Work> void OnDatabase(MasterCommandHost& host, Work work) {
    try {
        work(host.Database());
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("データベースを開けません: ") + cp932::FromUtf8(error.what()).value_or(""),
                    MsgIcon::Error, MsgButtons::OK, host.DialogParent());
    } catch (const commandsupport::Failure& failure) {
        ShowMessage(cp932::FromUtf8(failure.message).value_or(""), MsgIcon::Error, MsgButtons::OK,
                    host.DialogParent());
    }
}

template <typename Record>
void ShowList(MasterCommandHost& host, typename TMasterEditor<Record>::Reader read,
              typename TMasterEditor<Record>::Writer write, const QString& what,
              const std::vector<std::size_t>& listed) {
    OnDatabase(host, [&](db::ISqlConnection& database) {
        TDbMasterStore<Record> store(database);
        TMasterEditor<Record> editor(store, read, write);
        MasterDialog dialog(editor, what, listed, host.DialogParent());
        dialog.exec();
    });
}

bool Asked(MasterCommandHost& host, const std::string& question) {
    return ShowMessage(question, MsgIcon::Confirmation, MsgButtons::YesNo, host.DialogParent()) ==
           ModalResult::Yes;
}

void Tell(MasterCommandHost& host, const std::string& message, MsgIcon icon) {
    ShowMessage(message, icon, MsgButtons::OK, host.DialogParent());
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r") + line;
    return text;
}

// Stores `item` over the one of its code; a change another PC made since it
// was read is overwritten only when the user says so.
void ChangeItem(MasterCommandHost& host, IItemStore& items, TItem item) {
    MasterSave saved = items.Change(item);
    if (saved == MasterSave::ChangedByAnother &&
        Asked(host, Sj("この商品は、読み込んだ後にほかのパソコンで変更されています。\r"
                       "この行の内容で上書きしますか？"))) {
        if (const std::optional<TItem> now = items.Get(item.Code)) {
            item.ChangeCount = now->ChangeCount;
            saved = items.Change(item);
        }
    }
    if (saved == MasterSave::Missing)
        return Tell(host, Sj("この商品はほかのパソコンで削除されています。"), MsgIcon::Warning);
    if (saved == MasterSave::Saved)
        Tell(host,
             Sj("商品「") + item.Name + Sj("」(コード ") + item.Code + Sj(") を更新しました。"),
             MsgIcon::Information);
}

// A new item of the line, of a code the user gives; one of that code is
// changed after asking.
void AddLineItem(MasterCommandHost& host, IItemStore& items, const TLineRec& line,
                 const std::string& name) {
    const std::optional<std::string> code = InputQuery(
        Sj("商品に登録"), Sj("「") + name + Sj("」の商品コード:"), {}, host.DialogParent());
    if (!code)
        return;
    TItem item;
    item.Code = *code;
    item = NormalisedItem(WithLine(item, line));
    if (const std::vector<std::string> problems = ItemProblems(item); !problems.empty())
        return Tell(host, Joined(problems), MsgIcon::Warning);
    switch (items.Add(item)) {
    case MasterSave::Saved:
        return Tell(host,
                    Sj("商品「") + name + Sj("」をコード ") + item.Code + Sj(" で登録しました。"),
                    MsgIcon::Information);
    case MasterSave::CodeTaken:
        if (const std::optional<TItem> taken = items.Get(item.Code);
            taken && Asked(host, Sj("コード ") + item.Code + Sj(" は商品「") + taken->Name +
                                     Sj("」のコードです。\rこの商品をこの行の内容"
                                        "(品名・単価・軽減税率)に変えますか？")))
            ChangeItem(host, items, WithLine(*taken, line));
        return;
    case MasterSave::ChangedByAnother:
    case MasterSave::Missing:
        return; // no answers of an addition
    }
}

} // namespace

void ShowCustomers(MasterCommandHost& host) {
    ShowList<TCustomer>(host, ReadCustomerCsv, CustomerCsv, QStringLiteral("得意先"),
                        kCustomerListed);
}

void ShowItems(MasterCommandHost& host) {
    ShowList<TItem>(host, ReadItemCsv, ItemCsv, QStringLiteral("商品"), kItemListed);
}

std::optional<TItem> PickItem(MasterCommandHost& host, const std::string& typed) {
    std::optional<TItem> picked;
    OnDatabase(host, [&](db::ISqlConnection& database) {
        TDbItemStore store(database);
        TMasterEditor<TItem> editor(store, ReadItemCsv, ItemCsv);
        MasterDialog dialog(editor, QStringLiteral("商品"), kItemListed, host.DialogParent());
        dialog.OfferPick(typed);
        if (dialog.exec() == QDialog::Accepted && dialog.Picked())
            picked = MasterFromTexts<TItem>(editor.Texts(*dialog.Picked())).record;
    });
    return picked;
}

void StoreLineAsItem(MasterCommandHost& host, const TLineRec& line) {
    const std::string name(TrimBlanks(line.Hinmei.str()));
    if (name.empty())
        return Tell(host, Sj("品名のない行は商品に登録できません。"), MsgIcon::Warning);
    OnDatabase(host, [&](db::ISqlConnection& database) {
        TDbItemStore items(database);
        const std::optional<TItem> same = ItemNamed(items, line);
        if (!same)
            return AddLineItem(host, items, line, name);
        if (Asked(host, Sj("商品「") + name + Sj("」(コード ") + same->Code +
                            Sj(") はもう登録されています。\r単価と軽減税率をこの行の内容に"
                               "変えますか？")))
            ChangeItem(host, items, WithLine(*same, line));
    });
}

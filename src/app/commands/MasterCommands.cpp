#include "app/commands/MasterCommands.h"

#include "app/commands/MasterCommandHost.h"
#include "core/masters/DbMasterStore.h"
#include "core/masters/MasterEditor.h"
#include "core/platform/Cp932.h"
#include "ui/masters/MasterDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/CommandSupport.h"

namespace {

// The list's columns: code, reading and name.
const std::vector<std::size_t> kCustomerListed{0, 5, 4};
const std::vector<std::size_t> kItemListed{0, 2, 1};

template <typename Record>
void ShowList(MasterCommandHost& host, typename TMasterEditor<Record>::Reader read,
              typename TMasterEditor<Record>::Writer write, const QString& what,
              const std::vector<std::size_t>& listed) {
    try {
        TDbMasterStore<Record> store(host.Database());
        TMasterEditor<Record> editor(store, read, write);
        MasterDialog dialog(editor, what, listed, host.DialogParent());
        dialog.exec();
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("データベースを開けません: ") + cp932::FromUtf8(error.what()).value_or(""),
                    MsgIcon::Error, MsgButtons::OK, host.DialogParent());
    } catch (const commandsupport::Failure& failure) {
        ShowMessage(cp932::FromUtf8(failure.message).value_or(""), MsgIcon::Error, MsgButtons::OK,
                    host.DialogParent());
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

/*
 * Runs the customer and item list commands over the program's database, which the host hands over
 * on request. A store over the connection feeds an editor, which feeds a modal dialog; the
 * registering commands instead plan a record, ask, store it and tell the result. Most of them run
 * inside one wrapper that turns a failed database into a message, while the address fill-in stays
 * silent. Writes answer with a MasterSave, so a change another PC made since the record was read
 * leads to a second question before it is overwritten. Document data is read from and written to
 * the session's header, and the host moves it to and from the address page.
 */
#include "app/commands/MasterCommands.h"

#include "app/commands/MasterCommandHost.h"
#include "core/masters/DbMasterStore.h"
#include "core/masters/MasterEditor.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/PlainText.h"
#include "core/session/MainState.h"
#include "core/usecases/CustomerAddress.h"
#include "core/usecases/ItemEntry.h"
#include "ui/masters/MasterDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/CommandSupport.h"

#include <functional>

namespace {

// The list's columns: code, reading and name.
const std::vector<std::size_t> kCustomerListed{0, 5, 4};
const std::vector<std::size_t> kItemListed{0, 2, 1};

// Runs `work` over the program's database; one that cannot be opened or
// used is told.
void OverDatabase(MasterCommandHost& host, const std::function<void(db::ISqlConnection&)>& work) {
    // Opening the database stands inside the try together with the work, so a failure at first use
    // and one halfway through a command are told the same way. The command then simply ends, and a
    // caller that waits for a result keeps the empty one it began with.
    try {
        work(host.Database());
    } catch (const db::SqlError& error) {
        // The error text is UTF-8 and the message box takes code page 932; a text that cannot be
        // converted leaves just the fixed words in front.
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
    // Store, editor and dialog are built in this order because each works on the one before it; as
    // locals they outlive the modal dialog and are gone before the connection's user returns.
    OverDatabase(host, [&](db::ISqlConnection& database) {
        TDbMasterStore<Record> store(database);
        TMasterEditor<Record> editor(store, read, write);
        MasterDialog dialog(editor, what, listed, host.DialogParent());
        dialog.exec();
    });
}

bool Asked(const std::string& question, QWidget* parent) {
    // Any answer but Yes counts as a refusal, so closing the box changes nothing.
    return ShowMessage(question, MsgIcon::Confirmation, MsgButtons::YesNo, parent) ==
           ModalResult::Yes;
}

void Tell(const std::string& message, MsgIcon icon, QWidget* parent) {
    ShowMessage(message, icon, MsgButtons::OK, parent);
}

// Whether a planned registration is to be stored: what refuses it or makes
// it needless is told, a change is asked about.
bool MayStore(const TRegistration& registration, QWidget* parent) {
    switch (registration.Step) {
    case RegistrationStep::Refused:
        Tell(registration.Message, MsgIcon::Warning, parent);
        return false;
    case RegistrationStep::Same:
        Tell(registration.Message, MsgIcon::Information, parent);
        return false;
    case RegistrationStep::Change:
        return Asked(registration.Message, parent);
    case RegistrationStep::Add:
        return true;
    }
    // Reached only by a value outside the enumeration, for which nothing is stored.
    return false;
}

// The question when another PC added, changed or deleted the customer since
// it was read; nothing once stored.
std::string AnotherPcQuestion(MasterSave saved, const std::string& code) {
    switch (saved) {
    case MasterSave::Saved:
        return {};
    case MasterSave::CodeTaken:
        return Format(Sj("得意先「%s」は、たった今ほかのパソコンで登録されました。\r"
                         "その登録内容の宛名を、この宛名に変更しますか？"),
                      {code});
    case MasterSave::ChangedByAnother:
        return Format(Sj("得意先「%s」は、読み込んだ後にほかのパソコンで変更されています。\r"
                         "その変更の上から、宛名をこの内容にしますか？"),
                      {code});
    case MasterSave::Missing:
        return Format(Sj("得意先「%s」はほかのパソコンで削除されています。\r"
                         "新しく登録しますか？"),
                      {code});
    }
    // The empty text means there is nothing to ask; RegisterCustomer tests for it instead of
    // looking at the save result again.
    return {};
}

// Chooses the wording by the step of the plan, so it must be given the plan that was stored last:
// after a conflict a planned change may have become an addition.
std::string StoredMessage(const TRegistration& registration) {
    return Format(registration.Step == RegistrationStep::Add
                      ? Sj("得意先「%s」に登録しました。")
                      : Sj("得意先「%s」の登録内容を変更しました。"),
                  {registration.Record.Code});
}

bool Asked(MasterCommandHost& host, const std::string& question) {
    return Asked(question, host.DialogParent());
}

void Tell(MasterCommandHost& host, const std::string& message, MsgIcon icon) {
    Tell(message, icon, host.DialogParent());
}

// Puts a carriage return between the lines and none before the first: "a" and "b" give "a\rb", and
// no lines give an empty text.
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
            // Just the change count is taken from the record as it now stands, so that the second
            // attempt is measured against that state. The other fields stay those of the caller's
            // item and go over what the other PC wrote.
            item.ChangeCount = now->ChangeCount;
            saved = items.Change(item);
        }
    }
    if (saved == MasterSave::Missing)
        return Tell(host, Sj("この商品はほかのパソコンで削除されています。"), MsgIcon::Warning);
    // When the user declines to overwrite, the result is still ChangedByAnother and neither
    // message appears.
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
    // The code is set first and the line laid over it, then the whole is normalised before it is
    // checked. From here on item.Code is the normalised code, which is what gets stored and quoted
    // in the messages, not the text as typed.
    item = NormalisedItem(WithLine(item, line));
    if (const std::vector<std::string> problems = ItemProblems(item); !problems.empty())
        return Tell(host, Joined(problems), MsgIcon::Warning);
    switch (items.Add(item)) {
    case MasterSave::Saved:
        return Tell(host,
                    Sj("商品「") + name + Sj("」をコード ") + item.Code + Sj(" で登録しました。"),
                    MsgIcon::Information);
    case MasterSave::CodeTaken:
        // The addition says only that the code is taken, so the record holding it is read for its
        // name. The line is laid over that record, not over the new item.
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
    OverDatabase(host, [&](db::ISqlConnection& database) {
        TDbItemStore store(database);
        TMasterEditor<TItem> editor(store, ReadItemCsv, ItemCsv);
        MasterDialog dialog(editor, QStringLiteral("商品"), kItemListed, host.DialogParent());
        dialog.OfferChoice(typed);
        // The dialog yields a code, and the item is read from the store by it; the result stays
        // empty if that code is no longer there.
        if (dialog.exec() == QDialog::Accepted && dialog.ChosenCode())
            picked = store.Get(*dialog.ChosenCode());
    });
    return picked;
}

void StoreLineAsItem(MasterCommandHost& host, const TLineRec& line) {
    const std::string name(TrimBlanks(line.Hinmei.str()));
    // Checked before the database is opened, since the name is what the search for an existing
    // item goes by.
    if (name.empty())
        return Tell(host, Sj("品名のない行は商品に登録できません。"), MsgIcon::Warning);
    OverDatabase(host, [&](db::ISqlConnection& database) {
        TDbItemStore items(database);
        const std::optional<TItem> same = ItemNamed(items, line);
        if (!same)
            return AddLineItem(host, items, line, name);
        // Answering No ends the command: the line is not offered as a second item of the same name
        // under another code.
        if (Asked(host, Sj("商品「") + name + Sj("」(コード ") + same->Code +
                            Sj(") はもう登録されています。\r単価と軽減税率をこの行の内容に"
                               "変えますか？")))
            ChangeItem(host, items, WithLine(*same, line));
    });
}

void FillAddressFromCustomer(MasterCommandHost& host) {
    THeadRec& head = host.Session().Document.Doc.Head;
    TAddressFill fill;
    try {
        TDbCustomerStore customers(host.Database());
        fill = PlanAddressFill(customers, AddresseeOf(head));
    } catch (const db::SqlError&) {
        // Unlike the other commands this one does not use OverDatabase, because a message here
        // would interrupt someone who is merely filling in the address page.
        return;
    } catch (const commandsupport::Failure&) {
        return;
    }
    if (!fill.Known)
        return;
    // An empty question means no typed text is in the way, so Kept is used without asking. Kept is
    // also the answer to No, so the empty fields are filled either way.
    const bool replace = !fill.Question.empty() && Asked(fill.Question, host.DialogParent());
    SetAddressee(head, replace ? fill.Replaced : fill.Kept);
    host.ShowAddress();
}

bool ChooseCustomer(MasterCommandHost& host) {
    bool chosen = false;
    OverDatabase(host, [&](db::ISqlConnection& database) {
        TDbCustomerStore customers(database);
        TMasterEditor<TCustomer> editor(customers, ReadCustomerCsv, CustomerCsv);
        MasterDialog dialog(editor, QStringLiteral("得意先"), kCustomerListed, host.DialogParent());
        THeadRec& head = host.Session().Document.Doc.Head;
        // The search starts from the code in the header, which is not refreshed from the page
        // here; a caller that wants the code just typed must have taken it over first.
        dialog.OfferChoice(CustomerCodeOf(head.K_code.str()));
        if (dialog.exec() != QDialog::Accepted || !dialog.ChosenCode())
            return;
        // Only the code is written. Filling in the addressee is the separate step of
        // FillAddressFromCustomer, which reads this code from the header.
        head.K_code = *dialog.ChosenCode();
        chosen = true;
    });
    return chosen;
}

void RegisterCustomer(MasterCommandHost& host) {
    // Must come before the addressee is taken from the header below, or text just typed on the
    // page would be missing from the registration.
    host.ReadAddress();
    QWidget* parent = host.DialogParent();
    OverDatabase(host, [&](db::ISqlConnection& database) {
        TDbCustomerStore customers(database);
        const TAddressee addressee = AddresseeOf(host.Session().Document.Doc.Head);
        TRegistration registration = PlanRegistration(customers, addressee);
        if (!MayStore(registration, parent))
            return;
        MasterSave saved = StoreRegistration(customers, registration);
        // Another PC's registration is read again before this one goes over it.
        if (const std::string question = AnotherPcQuestion(saved, registration.Record.Code);
            !question.empty()) {
            if (!Asked(question, parent))
                return;
            // The plan is made anew from the same addressee, because the first one rests on a
            // record that has since changed. The step can differ: a change whose customer was
            // deleted meanwhile is planned again as an addition. MayStore is not run again, as the
            // user has just agreed.
            registration = PlanRegistration(customers, addressee);
            // The other PC may have stored the very same addressee, which leaves nothing to write;
            // the plan's own message says so.
            if (registration.Step != RegistrationStep::Add &&
                registration.Step != RegistrationStep::Change)
                return Tell(registration.Message, MsgIcon::Information, parent);
            // There is one repeat and no loop, so a further conflict ends in the message below
            // that asks the user to try again later.
            saved = StoreRegistration(customers, registration);
        }
        if (saved == MasterSave::Saved)
            Tell(StoredMessage(registration), MsgIcon::Information, parent);
        else
            Tell(Sj("ほかのパソコンでも変更が続いているため、登録できませんでした。"
                    "少し待ってからもう一度登録して下さい。"),
                 MsgIcon::Warning, parent);
    });
}

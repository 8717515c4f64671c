/*
 * Lets the user keep the list of received payments, with the fields below the list serving both
 * for new entries and for editing the chosen one. Choosing a row copies it into the fields; a
 * button then checks the fields, runs one store call and reads the whole list again. The table is
 * never sorted, so a row number is also the index into the payments held in memory. Fields hold
 * UTF-8 text once read, whereas messages are built in code page 932. Database errors end in a
 * message and do not leave the dialog.
 */
#include "ui/accounts/Payments.h"

#include "core/db/SqlConnection.h"
#include "core/platform/Cp932.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Counted in code page 932 bytes, where a full-width character takes two.
constexpr std::size_t kCustomerBytes = 8; // the document's 客先ｺｰﾄﾞ
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps Enter in a text field from pressing whichever button the dialog would pick as its
    // default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfmPayments::TfmPayments(IAccountStore& store, const QDate& today, QWidget* parent)
    : QDialog(parent), m_store(store) {
    setObjectName(QStringLiteral("TfmPayments"));
    setWindowTitle(QStringLiteral("入金の記録"));
    CreateControls(today);
    Reload();
}

// The window title is extended, not replaced, so a second call would append another name. Both
// texts go into one arg() call, which leaves a "%1" inside a name untouched.
void TfmPayments::StartWithCustomer(const std::string& code, const std::string& name) {
    m_customer->setText(ToQt(code));
    if (!name.empty())
        setWindowTitle(QStringLiteral("%1 【%2】").arg(windowTitle(), ToQt(name)));
    m_date->setFocus();
}

void TfmPayments::CreateControls(const QDate& today) {
    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("PaymentList"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("日付"), QStringLiteral("得意先コード"),
                                       QStringLiteral("金額"), QStringLiteral("種別"),
                                       QStringLiteral("メモ")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Selecting a row overwrites whatever was typed in the fields.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &TfmPayments::ShowChosen);

    m_date = new QDateEdit(today, this);
    m_date->setObjectName(QStringLiteral("PayDate"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("PayCustomer"));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("PayAmount"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("PayKind"));
    // The enum value travels as item data, so reading and choosing a kind depends neither on its
    // caption nor on its place in the list.
    for (const PaymentKind kind : kPaymentKinds)
        m_kind->addItem(QString::fromUtf8(PaymentKindName(kind)), static_cast<int>(kind));
    m_memo = new QLineEdit(this);
    m_memo->setObjectName(QStringLiteral("PayMemo"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("日付(&D)"), m_date);
    fields->addRow(QStringLiteral("得意先コード(&C)"), m_customer);
    fields->addRow(QStringLiteral("金額(&M)"), m_amount);
    fields->addRow(QStringLiteral("種別(&K)"), m_kind);
    fields->addRow(QStringLiteral("メモ(&E)"), m_memo);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = Button("AddBtn", "追加(&A)", this);
    QPushButton* change = Button("ChangeBtn", "変更(&U)", this);
    QPushButton* remove = Button("DeleteBtn", "削除(&R)", this);
    QPushButton* close = Button("CloseBtn", "閉じる", this);
    connect(add, &QPushButton::clicked, this, &TfmPayments::AddClick);
    connect(change, &QPushButton::clicked, this, &TfmPayments::ChangeClick);
    connect(remove, &QPushButton::clicked, this, &TfmPayments::DeleteClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* button : {add, change, remove})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(640, 480);
    PressFocusedButtonOnEnter(this);
}

// Reads everything from the store again and refills the table, keeping m_payments and the rows in
// the same order. Chosen() relies on that match.
void TfmPayments::Reload() {
    try {
        m_payments = m_store.Payments();
    } catch (const db::SqlError& error) {
        // After a failed read the list is shown empty, so no row stands for a payment that may be
        // out of date.
        m_payments.clear();
        ShowMessage(Sj("入金の記録を読めません。\r") + error.what(), MsgIcon::Warning,
                    MsgButtons::OK, this);
    }
    // m_payments is already the new list here. Dropping rows can change the selection and so call
    // ShowChosen, which must then find the current data.
    m_list->setRowCount(static_cast<int>(m_payments.size()));
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const TPayment& payment = m_payments[static_cast<std::size_t>(row)];
        // The list shows amounts with thousands separators, such as 12,500. ShowChosen writes
        // plain digits, and TypedPayment accepts both forms.
        const QStringList cells{Q(payment.Date), Q(payment.Customer),
                                QLocale(QLocale::Japanese).toString(qlonglong(payment.Amount)),
                                QString::fromUtf8(PaymentKindName(payment.Kind)), Q(payment.Memo)};
        for (int column = 0; column < cells.size(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(cells[column]));
        m_list->item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

std::optional<TPayment> TfmPayments::Chosen() const {
    const int row = m_list->currentRow();
    // A table can have a current row with nothing selected, so both are checked. The upper bound
    // covers a moment in which the table still has more rows than m_payments.
    if (row < 0 || row >= static_cast<int>(m_payments.size()) || m_list->selectedItems().isEmpty())
        return std::nullopt;
    return m_payments[static_cast<std::size_t>(row)];
}

void TfmPayments::ShowChosen() {
    // With nothing chosen the fields keep their contents, so a typed entry outlives a cleared
    // selection.
    const std::optional<TPayment> payment = Chosen();
    if (!payment)
        return;
    m_date->setDate(QDate::fromString(Q(payment->Date), kDateFormat));
    m_customer->setText(Q(payment->Customer));
    m_amount->setText(QString::number(payment->Amount));
    m_kind->setCurrentIndex(m_kind->findData(static_cast<int>(payment->Kind)));
    m_memo->setText(Q(payment->Memo));
}

// Checks the fields in turn and stops at the first one that fails, so the user gets one message
// and lands in the field concerned. The Id is not set here; a change must fill it in from the
// chosen row.
std::optional<TPayment> TfmPayments::TypedPayment() {
    const auto refuse = [this](const char* message, QWidget* field) {
        ShowMessage(Sj(message), MsgIcon::Warning, MsgButtons::OK, this);
        field->setFocus();
        return std::nullopt;
    };
    TPayment payment;
    payment.Date = m_date->date().toString(kDateFormat).toStdString();
    payment.Customer = m_customer->text().trimmed().toStdString();
    // Converted only to measure the code in bytes and to see whether code page 932 can hold it.
    // The payment keeps the UTF-8 text.
    const std::optional<std::string> code = cp932::FromUtf8(payment.Customer);
    if (payment.Customer.empty())
        return refuse("得意先コードを入力して下さい。", m_customer);
    // Eight half-width characters are 8 bytes and pass; five full-width ones are 10 bytes and are
    // refused. A character outside the code page gets the same message.
    if (!code || code->size() > kCustomerBytes)
        return refuse("得意先コードは半角8文字 (全角4文字) までです。", m_customer);
    bool whole = false;
    // Commas are removed before parsing, so "12,500" gives 12500. "12.5", an empty field or a
    // number beyond 64 bits leaves `whole` false.
    payment.Amount = m_amount->text().remove(QLatin1Char(',')).trimmed().toLongLong(&whole);
    // Zero is refused but negative amounts pass.
    if (!whole || payment.Amount == 0)
        return refuse("金額を円単位の整数で入力して下さい。", m_amount);
    payment.Kind = static_cast<PaymentKind>(m_kind->currentData().toInt());
    payment.Memo = m_memo->text().toStdString();
    return payment;
}

// Runs one store call and reloads afterwards whether it worked or not, so the list shows what the
// store holds and not what was attempted. Errors other than SqlError pass through and skip the
// reload.
template <typename Work> void TfmPayments::Change(Work work) {
    try {
        work();
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("入金の記録を保存できません。\r") + error.what(), MsgIcon::Warning,
                    MsgButtons::OK, this);
    }
    Reload();
}

void TfmPayments::AddClick() {
    // When a field is refused, TypedPayment has already told the user and the store is not
    // touched.
    if (const std::optional<TPayment> payment = TypedPayment())
        Change([&] { m_store.AddPayment(*payment); });
}

std::optional<TPayment> TfmPayments::ChosenFor(const char* what) {
    std::optional<TPayment> chosen = Chosen();
    if (!chosen)
        ShowMessage(Sj(what) + Sj("する入金を一覧から選んで下さい。"), MsgIcon::Warning,
                    MsgButtons::OK, this);
    return chosen;
}

void TfmPayments::ChangeClick() {
    // The row is settled before the fields are checked, so a missing choice is reported first.
    const std::optional<TPayment> chosen = ChosenFor("変更");
    if (!chosen)
        return;
    if (std::optional<TPayment> payment = TypedPayment()) {
        // The new values come from the fields and the identity from the chosen row, so this
        // payment is altered and no second one is added.
        payment->Id = chosen->Id;
        Change([&] { m_store.ChangePayment(*payment); });
    }
}

void TfmPayments::DeleteClick() {
    const std::optional<TPayment> chosen = ChosenFor("削除");
    if (!chosen)
        return;
    // The details are UTF-8 and must be converted before they are joined to the message text. If
    // they cannot be converted, the question is asked without them.
    const std::string question = cp932::FromUtf8(chosen->Date + " " + chosen->Customer + " " +
                                                 std::to_string(chosen->Amount) + "円")
                                     .value_or(std::string()) +
                                 Sj(" の入金を削除しますか?");
    // `chosen` is a copy, so its Id stays valid while Change replaces m_payments.
    if (ShowMessage(question, MsgIcon::Confirmation, MsgButtons::YesNo, this) == ModalResult::Yes)
        Change([&] { m_store.DeletePayment(chosen->Id); });
}

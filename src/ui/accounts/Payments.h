// 入金の記録: the payments received, newest last, with the fields to add a
// payment and to change or delete the one chosen in the list.
#pragma once

#include "core/store/AccountStore.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

class TfmPayments final : public QDialog {
    Q_OBJECT

  public:
    // `today` is where the date field starts.
    TfmPayments(IAccountStore& store, const QDate& today, QWidget* parent = nullptr);

    // Opened from the customer list: the customer's code (code page 932) in
    // its field, its name (code page 932; may be empty) in the title, and the
    // date field first to type in.
    void StartWithCustomer(const std::string& code, const std::string& name);

    void AddClick();
    void ChangeClick();
    void DeleteClick();

  private:
    void CreateControls(const QDate& today);
    void Reload();
    void ShowChosen();
    // The payment the fields hold; nothing, with the user told why, when a
    // field holds no usable value.
    std::optional<TPayment> TypedPayment();
    // The payment chosen in the list; nothing when none is.
    std::optional<TPayment> Chosen() const;
    // The payment chosen for `what` (変更, 削除); nothing, with the user told
    // to choose one, when none is.
    std::optional<TPayment> ChosenFor(const char* what);
    // Runs a change of the store; a database error is told, not passed on.
    template <typename Work> void Change(Work work);

    IAccountStore& m_store;
    std::vector<TPayment> m_payments;
    QTableWidget* m_list = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_customer = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_memo = nullptr;
};

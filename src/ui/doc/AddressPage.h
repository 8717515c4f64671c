// The address page (宛名情報): the document header's fields, Tag-order
// movement, the date and postal-code checks and the three-line remark memo.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

struct TMainState;
class ByteEdit;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
enum class ImeMode;

class AddressPage final : public QWidget {
    Q_OBJECT

  public:
    using PageKeyFn = std::function<bool(int qtKey)>;
    AddressPage(TMainState& state, PageKeyFn pageKey, QWidget* parent = nullptr);

    void ShowHeader();
    void ReadHeader();
    // Captions of the era label before the year and the honorific after the
    // name (code page 932). The day check counts the year in that era.
    void SetEraLabels(const std::string& gengo, const std::string& keisyo);
    // Gives the remark memo its three empty lines (after the document is cleared).
    void ResetMemo();
    // Focus into the first field, K_code.
    void FocusFirst();
    // Called each time the customer code field is left, its text committed;
    // `changed` when the code is another than the one shown or left before.
    void OnCustomerCodeLeft(std::function<void(bool changed)> left) {
        m_customerCodeLeft = std::move(left);
    }
    // Called for the customer list (F4 in the customer code, or its 参照…
    // button), the code typed so far committed.
    void OnCustomerListAsked(std::function<void()> asked) {
        m_customerListAsked = std::move(asked);
    }
    // Called by the 得意先に登録 button.
    void OnRegisterCustomer(std::function<void()> asked) { m_registerCustomer = std::move(asked); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr int kFirstTag = 101;
    static constexpr int kLastTag = 115;
    static constexpr int kMemoTag = 113;

    void CreateFields();
    void CreateMemo();
    void CreateCustomerButtons();
    ByteEdit* AddEdit(const char* name, int tag, int byteLimit, ImeMode ime, int x, int y,
                      int width);
    QLabel* AddLabel(const char* utf8, int x, int y, int width);
    void SetTabOrder();

    // Handlers
    void AtenaKeyPress(QWidget* field);
    bool Biko1KeyPress();
    bool AtenaKeyDown(QWidget* field, int key, Qt::KeyboardModifiers modifiers);
    void AtenaDataExit(QWidget* field);
    void Biko1Change();

    void ShowFields();
    static bool OpensCustomerList(QKeyEvent& key);
    void AskCustomerList();

    void FocusByTag(int tag);
    void PrnDateEnter(ByteEdit* field);
    void NormalizeYubin();

    int TagOf(const QWidget* field) const;
    ByteEdit* Edit(int tag) const;
    // Copies the text of a plain field into its header field.
    void CopyToHeader(int tag);
    void CopyMemoToHeader();
    std::string MemoBytes() const;
    void SetMemoBytes(const std::string& cp932);

    TMainState& m_state;
    PageKeyFn m_pageKey;
    std::array<QWidget*, kLastTag - kFirstTag + 1> m_fields{};
    QPlainTextEdit* m_memo = nullptr;
    QLabel* m_gengo = nullptr;
    QLabel* m_keisyo = nullptr;
    std::string m_era;       // the era caption, code page 932
    std::string m_memoBytes; // the memo's text after the last change that was kept
    bool m_fixingMemo = false;
    bool m_committing = false;  // a leave handling is running
    std::string m_customerCode; // the code last shown or left, code page 932
    std::function<void(bool)> m_customerCodeLeft;
    std::function<void()> m_customerListAsked;
    std::function<void()> m_registerCustomer;
};

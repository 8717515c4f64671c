// The contents page (内容入力): the nine-row item grid over the 15 lines, its
// scroll bar, and the account panel with the amount calculation. Its controls
// are made when the page is first shown (or first needed), so that start-up
// does not wait for them; until then the page works on the document alone.
#pragma once

#include "core/doc/DocRec.h"
#include "core/masters/MasterStore.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

struct TAccount;
struct TMainState;
class ByteEdit;
class ItemChoiceList;
class QCheckBox;
class QInputMethodEvent;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

class ContentsPage final : public QWidget {
    Q_OBJECT

  public:
    using PageKeyFn = std::function<bool(int qtKey)>;
    ContentsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent = nullptr);

    // What the page asks the window for about items: the store the list
    // under a 品名 field looks in (nothing when the database cannot be
    // opened), the item list to pick one from (F4), and storing a line as an
    // item (商品に登録).
    struct TItemHooks {
        std::function<IItemStore*()> store;
        std::function<std::optional<TItem>(const std::string& typed)> pick;
        std::function<void(const TLineRec& line)> storeLine;
    };
    void SetItemHooks(TItemHooks hooks) { m_itemHooks = std::move(hooks); }
    // How long typing in a 品名 field rests before its items are looked up,
    // so that fast typing asks once.
    static constexpr int kChoiceDelayMs = 40;

    // Makes the controls and shows the document in them, once.
    void EnsureBuilt();

    // Shows nine lines from `top` (0..6); neither TopLine nor the bar moves.
    void ShowLines(int top);
    // Commits the nine visible rows, applies quantity x unit price, shows the
    // rows again and recalculates.
    void ReadLines();
    // Computes and shows the account from Zenkai, Nyukin and the line amounts.
    void Recalc();
    // Puts the scroll bar at its top position.
    void ResetScrollBar();
    // Sets the texts of the entry fields Zenkai and Nyukin (code page 932).
    void SetAccountEntryTexts(const std::string& zenkai, const std::string& nyukin);
    // Puts the running account's 前回御請求額 and 御入金額 into the two entry
    // fields when both are still empty (or 0), marked as proposed until the
    // user changes one; false, and nothing changed, when they hold figures.
    bool ProposeAccount(std::int32_t zenkai, std::int32_t nyukin);
    bool AccountProposed() const { return m_accountProposed; }
    // Focus into the first field, Hinmei1.
    void FocusFirst();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // One on-screen row of the grid: its line-number label and four fields.
    struct TRowCtl {
        QLabel* Seq = nullptr;
        ByteEdit* Hinmei = nullptr;
        ByteEdit* Suryo = nullptr;
        ByteEdit* Tanka = nullptr;
        ByteEdit* Kingaku = nullptr;
        QPushButton* Keigen = nullptr; // "軽": the line is at the reduced rate
    };
    static constexpr int kColumns = 4;
    static constexpr int kAccountCount = 6;

    void CreateHeadings();
    void CreateRows();
    void CreateAccountPanel();
    // The document's choice of 内税 (the typed amounts include the tax).
    void CreateUchizeiChoice();
    void LayOutAccounts(QLabel* const (&labels)[kAccountCount], const int (&widths)[kAccountCount]);
    ByteEdit* AddGridField(int row, int column);
    QPushButton* AddKeigenToggle(int row);
    void CreateItemChoices();
    void WatchHinmei(ByteEdit* field);
    void ShowAccount(const TAccount& account);
    void ShowRateTotals(const TAccount& account);
    // The typed previous invoice and payment, from the fields once they exist.
    std::string ZenkaiText() const;
    std::string NyukinText() const;
    void ShowEntryTexts(const std::string& zenkai, const std::string& nyukin);
    // The proposal's colour and tip on the two entry fields, or none.
    void ShowProposedMark();

    // Handlers
    void NaiyoKeyPress(ByteEdit* field);
    bool NaiyoKeyDown(ByteEdit* field, int key, Qt::KeyboardModifiers modifiers);
    void NaiyoExit();
    void ZenkaiExit(ByteEdit* field);
    void ScrBar1Scroll(int action);
    // Ctrl+R in a field of the row, or a click on its toggle: the line of
    // row 0..8 changes between the standard and the reduced rate.
    void KeigenClick(int row);
    void UchizeiClick(bool checked);
    // The list of items under a 品名 field: looked up once typing rests,
    // never while the input method composes; the keys that move in it,
    // choose an item or close it.
    void HinmeiEdited(ByteEdit* field);
    void HinmeiComposing(const QInputMethodEvent& event);
    void OfferChoices();
    void HideChoices();
    bool ChoiceKey(const ByteEdit* field, int key);
    // The line of row 0..8 takes the item; the focus goes on to its quantity.
    void ChooseItem(int row, const TItem& item);
    // F4: the item list, to pick the line's item from.
    void PickItem(ByteEdit* field);
    // 商品に登録: the line of row 0..8 stored as an item.
    void StoreLineAsItem(int row);
    void ShowHinmeiMenu(ByteEdit* field, const QPoint& at);

    // The row (0..8) and column (0..3) of a grid field, or -1 for others.
    int RowOf(const ByteEdit* field) const;
    int ColumnOf(const ByteEdit* field) const;
    ByteEdit* Cell(int row, int column) const;
    // Commits the rows and shows the lines from a new top line.
    void ScrollTo(int top);
    bool IsAccountEntry(const ByteEdit* field) const;
    // The header copy of Zenkai or Nyukin takes the amount shown, in the form
    // ZenkaiExit gives it, unless it holds that amount already.
    static void CommitAccountEntry(FixedText<8>& header, std::int32_t shown);

    TMainState& m_state;
    PageKeyFn m_pageKey;
    QWidget* m_body = nullptr; // holds the controls once they are made
    // What the controls show once they are made.
    int m_shownTop = 0;
    std::string m_zenkaiText;
    std::string m_nyukinText;
    std::array<TRowCtl, kVisibleRows> m_rowCtl{};
    QScrollBar* m_scrollBar1 = nullptr;
    ByteEdit* m_zenkai = nullptr;
    ByteEdit* m_nyukin = nullptr;
    ByteEdit* m_kuriko = nullptr;
    ByteEdit* m_uriage = nullptr;
    ByteEdit* m_syohi = nullptr;
    ByteEdit* m_seikyu = nullptr;
    QLabel* m_rateTotals = nullptr; // per-rate sales and tax, with reduced lines only
    QCheckBox* m_uchizei = nullptr; // the document's prices include the tax
    bool m_committing = false;      // a commit of the rows or the amounts is running
    bool m_accountProposed = false; // the entry fields hold a proposal not yet changed
    TItemHooks m_itemHooks;
    ItemChoiceList* m_choices = nullptr;
    QTimer* m_choiceTimer = nullptr;
    ByteEdit* m_choiceField = nullptr; // the 品名 field typed in last
    bool m_composing = false;          // the input method shows a text not committed yet
    int m_currentRow = 0;              // the row of the grid field entered last
};

// The contents page (内容入力): the nine-row item grid over the 15 lines, its
// scroll bar, and the account panel with the amount calculation.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

struct TMainState;

class ContentsPage final : public QWidget {
    Q_OBJECT

  public:
    using PageKeyFn = std::function<bool(int qtKey)>;
    ContentsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent = nullptr);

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
    // Focus into the first field, Hinmei1.
    void FocusFirst();

  private:
    TMainState& m_state;
    PageKeyFn m_pageKey;
};

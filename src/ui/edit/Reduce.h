// The discount and adjustment dialog (値引き額/調整額の入力): one amount, the
// totals before and after it, the amount from a percentage, and OK writing it
// into the document.
#pragma once

#include "core/edit/ReduceCalc.h"

#include <QDialog>

#include <cstdint>

class ByteEdit;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
struct TMainState;

class TfmReduce final : public QDialog {
    Q_OBJECT

  public:
    explicit TfmReduce(TMainState& state, QWidget* parent = nullptr);

    // The mode: 1 discount, anything else adjustment. Set before showing.
    void SetTag(int tag) { m_tag = tag; }
    int Tag() const { return m_tag; }
    // The amount of the last RecalcAfter; OK takes the field's text first.
    std::int32_t InputAmount() const { return m_inputAmount; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ReduceMode Mode() const { return ReduceModeFromCode(m_tag); }
    void CreateControls();
    void FormActivate();
    void RecalcAfter();
    void ShowTotals(const ReduceTotals& totals, QLabel* subtotal, QLabel* tax, QLabel* total);
    bool InpGakuKeyPress(int key);
    void Button1Click();
    bool BitBtn1Click();
    // True when the amount changes the sales of one rate: a discount, or the
    // adjustment of a registered issuer.
    bool ChangesARate() const { return Mode() == ReduceMode::Discount || m_ratedAdjust; }
    // The rate of that change: taken from the lines, or chosen by the user
    // where the lines have both rates (nothing while no choice is made).
    std::optional<bool> ChangeKeigen() const;
    // False, after asking for the choice, while the rate is not chosen.
    bool RateChosen();

    TMainState& m_state;
    int m_tag = 0;
    bool m_activated = false;
    bool m_ratedAdjust = false; // the adjustment of a registered issuer belongs to a rate
    ReduceBase m_base;
    std::int32_t m_inputAmount = 0;

    QLabel* m_notice = nullptr;
    ByteEdit* m_inpGaku = nullptr;
    QLabel* m_syokei1 = nullptr;
    QLabel* m_syohi1 = nullptr;
    QLabel* m_goukei1 = nullptr;
    QLabel* m_syokei2 = nullptr;
    QLabel* m_syohi2 = nullptr;
    QLabel* m_goukei2 = nullptr;
    QButtonGroup* m_rates = nullptr; // which rate the discount or adjustment is for
    QRadioButton* m_rateHyojun = nullptr;
    QRadioButton* m_rateKeigen = nullptr;
};

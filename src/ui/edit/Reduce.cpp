/*
 * Asks for one discount or adjustment amount, shows the document's totals before and after it, and
 * on OK writes it into the document. The first showing loads m_base from the document, and the
 * after column is then worked out from m_base and the amount in the field, so the document stays
 * unchanged until OK. Enter, a choice of rate, the percentage button and OK all go through
 * RecalcAfter, which alone sets m_inputAmount. The tag has to be set before the dialog is shown,
 * because the mode decides the prompt, the base and the rate buttons at that moment.
 */
#include "ui/edit/Reduce.h"

#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/PrintJob.h"
#include "core/session/MainState.h"
#include "ui/doc/IntCheck.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RadioTabStop.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kReduceHelpContext = 215;
constexpr int kFirstRowTop = 84;
constexpr int kRowPitch = 30;
constexpr int kRowHeight = 26;
constexpr int kAmountWidth = 120; // "%8.0N" of the largest amounts
constexpr int kBeforeLeft = 106;
// The arrow label stands between the columns with 6 pixels on both sides: 106 + 120 + 6 + 26 + 6 =
// 264. A change of kAmountWidth or kBeforeLeft has to be carried over to this value.
constexpr int kAfterLeft = 264;

// A discount is a negative amount; a positive one would add to the sales.
const QString kDiscountPrompt = QStringLiteral("値引き額はマイナスで入力して下さい｡");
const QString kAdjustPrompt = QStringLiteral("調整額を入力して下さい｡");

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// An amount label of the before or after column, row 0..2.
QLabel* MakeAmount(QWidget* parent, const char* name, int left, int row) {
    QLabel* label = MakeLabel(parent, name, QString(),
                              {left, kFirstRowTop + row * kRowPitch, kAmountWidth, kRowHeight});
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them. Here Enter
    // belongs to the amount field.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfmReduce::TfmReduce(TMainState& state, QWidget* parent) : QDialog(parent), m_state(state) {
    setObjectName(QStringLiteral("fmReduce"));
    setWindowTitle(QStringLiteral("値引き額/調整額の入力"));
    SetFixedDialogFrame(this, 420, 240);
    SetHelpContext(this, kReduceHelpContext);
    CreateControls();
}

void TfmReduce::CreateControls() {
    m_notice = MakeLabel(this, "Notice", kDiscountPrompt, {16, 10, 388, 26});

    m_inpGaku = new ByteEdit("InpGaku", 0, 7, ImeMode::Closed, this);
    m_inpGaku->SetHalfWidth(true); // an amount or a rate
    m_inpGaku->setGeometry(16, 42, 110, 30);
    m_inpGaku->SetBytes("      0");
    // The filter lets the dialog see Enter before the field does; see eventFilter.
    m_inpGaku->installEventFilter(this);
    m_notice->setBuddy(m_inpGaku); // the prompt names the field

    QPushButton* rate = MakeButton(this, "Button1", QStringLiteral("率計算"), {134, 42, 80, 30});
    connect(rate, &QPushButton::clicked, this, &TfmReduce::Button1Click);

    // Shown only in a document with both rates, for a discount or a
    // registered issuer's adjustment.
    m_rates = new QButtonGroup(this);
    m_rateHyojun = new QRadioButton(this);
    m_rateHyojun->setObjectName(QStringLiteral("RateHyojun"));
    m_rateHyojun->setGeometry(222, 42, 96, 30);
    m_rateKeigen = new QRadioButton(this);
    m_rateKeigen->setObjectName(QStringLiteral("RateKeigen"));
    m_rateKeigen->setGeometry(320, 42, 92, 30);
    for (QRadioButton* button : {m_rateHyojun, m_rateKeigen}) {
        m_rates->addButton(button);
        button->hide();
        // A change of choice toggles two buttons, one off and one on. Reacting to the one going on
        // recalculates once, when the new choice is already in place.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RecalcAfter();
        });
    }
    TabToCheckedRadio({m_rateHyojun, m_rateKeigen});

    const char* const captions[] = {"税別合計", "消費税額", "税込合計"};
    const char* const names[] = {"Label2", "Label3", "Label4"};
    for (int row = 0; row < 3; ++row)
        MakeLabel(this, names[row], QString::fromUtf8(captions[row]),
                  {16, kFirstRowTop + row * kRowPitch, 90, kRowHeight});
    m_syokei1 = MakeAmount(this, "lbSyokei1", kBeforeLeft, 0);
    m_syohi1 = MakeAmount(this, "lbSyohi1", kBeforeLeft, 1);
    m_goukei1 = MakeAmount(this, "lbGoukei1", kBeforeLeft, 2);
    MakeLabel(this, "Label11", QStringLiteral("⇒"),
              {kBeforeLeft + kAmountWidth + 6, kFirstRowTop + kRowPitch, 26, kRowHeight})
        ->setAlignment(Qt::AlignCenter);
    m_syokei2 = MakeAmount(this, "lbSyokei2", kAfterLeft, 0);
    m_syohi2 = MakeAmount(this, "lbSyohi2", kAfterLeft, 1);
    m_goukei2 = MakeAmount(this, "lbGoukei2", kAfterLeft, 2);

    QPushButton* ok = MakeButton(this, "BitBtn1", QStringLiteral("OK"), {80, 190, 110, 34});
    // The dialog closes as accepted only when the amount was taken; otherwise it stays open with
    // the field as it is.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click())
            accept();
    });
    QPushButton* cancel =
        MakeButton(this, "BitBtn2", QStringLiteral("キャンセル"), {200, 190, 110, 34});
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmReduce::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events can come again, and a second activation would replace the typed amount with the
    // document's. An instance therefore loads the document once.
    if (m_activated)
        return;
    m_activated = true;
    FormActivate();
}

void TfmReduce::FormActivate() {
    m_notice->setText(Mode() == ReduceMode::Discount ? kDiscountPrompt : kAdjustPrompt);
    const TDocument& document = m_state.Document;
    // Everything later is calculated from this copy, so trying several amounts in a row does not
    // add them up.
    m_base =
        ReduceBaseOf(document.Doc, document.Adjust, TaxRuleOf(m_state.Options, document.Doc.Head),
                     m_state.Run.Reduce, Mode());
    // The contents page works the account out for the first company set.
    m_ratedAdjust = Mode() == ReduceMode::Adjustment && Registered(m_state.Options, kFirstCompany);
    // ReduceBaseOf is not handed AdjustKeigen, so the rate of an existing rated adjustment is
    // brought over here. It has to happen before the buttons are set from CurrentKeigen below.
    if (m_ratedAdjust)
        m_base.CurrentKeigen = document.AdjustKeigen;
    m_inpGaku->SetBytes(Format("%7d", {m_base.Current}));
    // The buttons appear only when the lines do not settle the rate themselves. With Syohi 10 and
    // Syohi2 8 they read "10%対象" and "8%対象". ChangesARate depends on m_ratedAdjust, which must be
    // set by now.
    if (ChangesARate() && !DiscountRate(m_base)) {
        m_rateHyojun->setText(ToQt(Format(Sj("%d%%対象"), {m_state.Options.Syohi})));
        m_rateKeigen->setText(ToQt(Format(Sj("%d%%対象"), {m_state.Options.Syohi2})));
        m_rateHyojun->show();
        m_rateKeigen->show();
        // A discount or adjustment already there keeps its rate; a new one
        // waits for the choice.
        if (m_base.Current != 0) {
            const QSignalBlocker blocker(m_rates);
            (m_base.CurrentKeigen ? m_rateKeigen : m_rateHyojun)->setChecked(true);
        }
    }
    ShowTotals(m_base.Totals, m_syokei1, m_syohi1, m_goukei1);
    RecalcAfter();
    m_inpGaku->setFocus();
}

void TfmReduce::RecalcAfter() {
    // The field is read into a number and written back from it, so that the text shown and
    // m_inputAmount agree. An amount of -500 comes back as "   -500", padded to seven places.
    m_inputAmount = IntCheck(m_inpGaku, m_inpGaku->Bytes());
    m_inpGaku->SetBytes(Format("%7d", {m_inputAmount}));
    const std::optional<bool> keigen = ChangeKeigen();
    // Without a rate there is no result to show, so the after column is blanked rather than left
    // with figures of an earlier amount. m_inputAmount has been updated all the same.
    if (ChangesARate() && !keigen) {
        for (QLabel* label : {m_syokei2, m_syohi2, m_goukei2})
            label->clear();
        return;
    }
    const TTaxRule rule = TaxRuleOf(m_state.Options, m_state.Document.Doc.Head);
    // A change of one rate needs to know which; any other adjustment goes through ReduceAfter
    // without a rate. The optional has a value in the first case, since the return above took the
    // empty one.
    const ReduceTotals after = ChangesARate()
                                   ? PriceChangeAfter(m_base, rule, m_inputAmount, *keigen)
                                   : ReduceAfter(m_base, rule, Mode(), m_inputAmount);
    ShowTotals(after, m_syokei2, m_syohi2, m_goukei2);
}

std::optional<bool> TfmReduce::ChangeKeigen() const {
    // The rate found from the lines wins over the buttons, which stay hidden in that case.
    if (const std::optional<bool> rate = DiscountRate(m_base))
        return rate;
    if (m_rates->checkedButton() == nullptr)
        return std::nullopt;
    return m_rateKeigen->isChecked();
}

bool TfmReduce::RateChosen() {
    // Tests whether the optional holds a value, not what the value is: false is a valid choice,
    // the Syohi rate, and only an empty optional means that none was made.
    if (!ChangesARate() || ChangeKeigen())
        return true;
    ShowMessage(Sj(Mode() == ReduceMode::Discount ? "値引きの対象の税率を選んで下さい。"
                                                  : "調整額の対象の税率を選んで下さい。"),
                MsgIcon::Warning, MsgButtons::OK, this);
    m_rateHyojun->setFocus();
    return false;
}

void TfmReduce::ShowTotals(const ReduceTotals& totals, QLabel* subtotal, QLabel* tax,
                           QLabel* total) {
    subtotal->setText(ToQt(FormatAmount("%8.0N", totals.Subtotal)));
    tax->setText(ToQt(FormatAmount("%8.0N", totals.Tax)));
    total->setText(ToQt(FormatAmount("%8.0N", totals.Total)));
}

bool TfmReduce::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the key here; false lets other keys through to the field as ordinary
    // typing.
    if (watched == m_inpGaku && event->type() == QEvent::KeyPress)
        return InpGakuKeyPress(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// Enter takes the amount and selects the whole field; the key goes no further.
bool TfmReduce::InpGakuKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    RecalcAfter();
    // Length 8 reaches past the seven places of the padded amount, so the next typing replaces all
    // of it.
    m_inpGaku->setSelection(0, 8);
    return true;
}

void TfmReduce::Button1Click() {
    // The percentage is taken of the lines of one rate, so the rate has to be known before the
    // question is put.
    if (!RateChosen())
        return;
    // The request is also the prompt, so it shows whole inside the query.
    const std::string request = Sj("値引き率を入力(0%～99%)");
    const std::optional<std::string> rate = InputQuery(request, request, std::string(), this);
    if (!rate)
        return;
    // A change of a rate is a percentage of the lines of that rate.
    ReduceTotals of = m_base.Totals;
    // Only the local copy is changed. If the chosen rate's lines come to 3000 out of 10000, the
    // percentage is worked out on 3000 while m_base keeps its full totals.
    if (ChangesARate())
        of.Subtotal = RateSubtotal(m_base, ChangeKeigen().value_or(false));
    // A rated adjustment is calculated like a discount here, because both are a share of one
    // rate's lines.
    const std::optional<std::string> amount =
        RateAmountText(*rate, of, ChangesARate() ? ReduceMode::Discount : Mode());
    if (!amount)
        return;
    // The result goes in through the field, so RecalcAfter treats it exactly like a typed amount.
    // It is not applied until OK.
    m_inpGaku->SetBytes(*amount);
    RecalcAfter();
}

// Takes the amount as the field shows it, typed with or without Enter, so
// what is applied is what the user sees; a text that is no integer is
// reported and the dialog stays open for the correction.
bool TfmReduce::BitBtn1Click() {
    if (!IsNumText(m_inpGaku->Bytes())) {
        // Run for its report: IntCheck inside it deals with the text that is no integer.
        RecalcAfter();
        return false;
    }
    RecalcAfter();
    // Comes after the recalculation, so the amount is kept in the field while the user goes back
    // to choose a rate.
    if (!RateChosen())
        return false;
    TDocument& document = m_state.Document;
    const bool keigen = ChangeKeigen().value_or(false);
    if (ApplyReduce(document.Doc, document.Adjust, m_state.Run.Reduce, Mode(), m_inputAmount,
                    keigen) == ApplyResult::NoRoom)
        ShowMessage(Sj("値引き項目を挿入できません。"), MsgIcon::Error, MsgButtons::OK, this);
    // The flag is kept only with a rated adjustment that is not zero: entering 0 resets it to
    // false whatever button is checked. A discount leaves the adjustment's flag alone.
    if (Mode() == ReduceMode::Adjustment)
        document.AdjustKeigen = m_ratedAdjust && m_inputAmount != 0 && keigen;
    return true;
}

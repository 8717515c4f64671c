/*
 * Takes a finished document through its last choices and issues it. The first show fills the
 * fields from the session and the settings file and lays the stored set-up over the printer held
 * by Printer(); the set-up dialog may change that printer, and OK reads it back. OK first runs the
 * inputs that can refuse, then writes the settings, then makes a PDF or paper sink, and both sinks
 * go through IssueOn. Preview and issue share Request(), which reads the widgets at the moment of
 * the call. The settings file is opened anew for each use and is not written while
 * SettingsUnreadable is set.
 */
#include "ui/print/Inji.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/print/PrintKind.h"
#include "core/print/QualifiedForm.h"
#include "core/print/SalePeriod.h"
#include "core/session/MainState.h"
#include "core/usecases/CorrectIssued.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RadioTabStop.h"
#include "ui/print/DrawListPainter.h"
#include "ui/print/PaperSink.h"
#include "ui/print/PdfFileSink.h"
#include "ui/print/PrintQueue.h"
#include "ui/print/Printer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 220;

QLineEdit* ReadOnlyEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Without focus the field is left out of the Tab order, so the keyboard moves only among the
    // choices and buttons.
    edit->setFocusPolicy(Qt::NoFocus);
    // The longest form type, "HISAGO GB1147 (210mm×297mm)", shows whole.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('0'))));
    return edit;
}

// Closes the dialog when the OK handler ends, also when printing fails.
class CloseWhenDone final {
  public:
    explicit CloseWhenDone(QDialog& dialog) : m_dialog(dialog) {}
    // Runs on every way out of the scope, an exception included, so the dialog must outlive this
    // object.
    ~CloseWhenDone() { m_dialog.accept(); }
    CloseWhenDone(const CloseWhenDone&) = delete;
    CloseWhenDone& operator=(const CloseWhenDone&) = delete;

  private:
    QDialog& m_dialog;
};

} // namespace

TfmInji::TfmInji(TMainState& state, IIssueStore& issues, QWidget* parent)
    : QDialog(parent), m_state(state), m_issues(issues) {
    setObjectName("fmInji");
    setWindowTitle(QStringLiteral("帳票の印字"));
    SetHelpContext(this, kHelpContext);
    SetImeMode(this, ImeMode::Closed);
    PressFocusedButtonOnEnter(this);
    CreateControls();
    // Measured while the notice is still hidden; ShowQualifiedNotice lifts the fixed size again
    // when the notice appears or goes.
    adjustSize();
    setFixedSize(size());
}

void TfmInji::CreateControls() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);

    label_p = new QLabel(QStringLiteral("ﾌﾟﾘﾝﾀｰ"), Panel1);
    label_p->setObjectName("label_p");
    edPrinter = ReadOnlyEdit("edPrinter", Panel1);
    label_t = new QLabel(QStringLiteral("帳票ﾀｲﾌﾟ"), Panel1);
    label_t->setObjectName("label_t");
    edLType = ReadOnlyEdit("edLType", Panel1);
    label_p->setBuddy(edPrinter);
    label_t->setBuddy(edLType);

    RadioGrp = new QGroupBox(QStringLiteral("消 費 税"), Panel1);
    RadioGrp->setObjectName("RadioGrp");
    // The button ids are the tax choice itself: 0 for 税別, 1 for 税込み. TaxChoice() returns them and
    // the settings store them, so the order of the items must not change.
    m_radioItems = new QButtonGroup(RadioGrp);
    auto* radioLayout = new QGridLayout(RadioGrp);
    const QString items[] = {QStringLiteral("税  別"), QStringLiteral("税込み")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], RadioGrp);
        item->setObjectName(QStringLiteral("RadioGrp_%1").arg(i));
        m_radioItems->addButton(item, i);
        radioLayout->addWidget(item, 0, i);
    }
    // One button is checked from the start, so checkedId() does not give -1 before LoadChoices has
    // run.
    m_radioItems->button(kTaxIncluded)->setChecked(true);
    TabToCheckedRadio(RadioGrp->findChildren<QRadioButton*>());

    cbAdres = new QComboBox(Panel1);
    cbAdres->setObjectName("cbAdres");
    cbAdres->setAccessibleName(QStringLiteral("自社情報"));
    // Two empty items hold the places of the company sets until FormShow names them. They are
    // added before the signal is connected: the first item added makes index 0 current and emits
    // currentIndexChanged, and ShowQualifiedNotice would then use lbNotice, which does not exist
    // yet.
    cbAdres->addItems({QString(), QString()});
    connect(cbAdres, &QComboBox::currentIndexChanged, this, &TfmInji::ShowQualifiedNotice);

    // Only a credit note states the sale it returns or discounts.
    const bool creditNote = m_state.PrnKind == PrintKind::Henkan;
    lbOriginal = new QLabel(QStringLiteral("元の取引日(&D)"), Panel1);
    lbOriginal->setObjectName("lbOriginal");
    edOriginal = new QLineEdit(Panel1);
    edOriginal->setObjectName("edOriginal");
    edOriginal->setPlaceholderText(QStringLiteral("例 2026/4/1 または 2026/4/1～2026/4/30"));
    // Starts from the sale that TakeOriginalSale last put into the session, so a credit note
    // printed again need not have it typed again.
    edOriginal->setText(QString::fromStdString(SalePeriodInput(m_state.OriginalSale)));
    lbOriginal->setBuddy(edOriginal);
    lbOriginal->setVisible(creditNote);
    edOriginal->setVisible(creditNote);

    lbNotice = new QLabel(this);
    lbNotice->setObjectName("lbNotice");
    lbNotice->setWordWrap(true);
    lbNotice->hide();

    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->addWidget(label_p, 0, 0);
    panelLayout->addWidget(edPrinter, 0, 1);
    panelLayout->addWidget(label_t, 1, 0);
    panelLayout->addWidget(edLType, 1, 1);
    panelLayout->addWidget(RadioGrp, 2, 0, 1, 2);
    panelLayout->addWidget(cbAdres, 3, 0, 1, 2);
    panelLayout->addWidget(lbOriginal, 4, 0);
    panelLayout->addWidget(edOriginal, 4, 1);

    BitBtn1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setProperty("Tag", 1);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("キャンセル"), this);
    BitBtn2->setObjectName("BitBtn2");
    Button1 = new QPushButton(QStringLiteral("ﾌﾟﾘﾝﾀ詳細"), this);
    Button1->setObjectName("Button1");
    btnPreview = new QPushButton(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), this);
    btnPreview->setObjectName("btnPreview");
    connect(BitBtn1, &QPushButton::clicked, this, &TfmInji::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmInji::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &TfmInji::Button1Click);
    connect(btnPreview, &QPushButton::clicked, this, &TfmInji::PreviewClick);

    StsBar = new QStatusBar(this);
    StsBar->setObjectName("StsBar");
    StsBar->setSizeGripEnabled(false);
    StsBar->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(btnPreview);
    buttons->addWidget(Button1);
    // Tab goes along the buttons as they stand.
    setTabOrder(BitBtn2, btnPreview);
    setTabOrder(btnPreview, Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(lbNotice);
    layout->addLayout(buttons);
    layout->addWidget(StsBar);
}

int TfmInji::TaxChoice() const {
    return m_radioItems->checkedId();
}

int TfmInji::CompanyChoice() const {
    return cbAdres->currentIndex();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Running FormShow for those would put the stored choices back over what the user has
// chosen since.
void TfmInji::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The order matters: the company box gets its names and its enabled state before LoadChoices,
// which reads isEnabled(), and the form type is shown before SetDefaultPaper, which passes that
// text on as the form's name.
void TfmInji::FormShow() {
    const TOptionRec& options = m_state.Options;
    edPrinter->setText(Printer().PrinterName());
    if (const std::string& server = Printer().SilentServer(); !server.empty())
        ShowMessage(SilentServerText(server) +
                        Sj("\nプリンターの一覧を読めないため、PDF ファイルにだけ印字できます。"),
                    MsgIcon::Warning, MsgButtons::OK, this);
    StsBar->showMessage(ToQt(PrintStatusText(m_state.PrnKind)));
    // With no text for the kind the field stays as it was, empty on the first show, and SetPaper
    // then passes an empty form name.
    if (const auto text = FormTypeText(m_state.PrnKind, options))
        edLType->setText(ToQt(*text));
    cbAdres->setItemText(0, ToQt(options.Info1));
    cbAdres->setItemText(1, ToQt(options.Info2));
    if (options.Company2.Meisyo.empty())
        cbAdres->setEnabled(false);
    LoadChoices();
    // Called outright, since setCurrentIndex emits nothing when the stored company is the one
    // already current.
    ShowQualifiedNotice();
    // OK has the focus, so Enter prints at once, except for a credit note whose original sale is
    // still to be typed.
    BitBtn1->setFocus();
    if (m_state.PrnKind == PrintKind::Henkan && edOriginal->text().isEmpty())
        edOriginal->setFocus();
    // A stored set-up keeps its paper where that holds the form; with no stored set-up the form's
    // own paper is set outright.
    if (LoadPrnSetting()) {
        // When the stored printer is gone the field names the one used instead, and the warning
        // below names the missing one.
        edPrinter->setText(m_storedPrinterMissing ? Printer().PrinterName()
                                                  : ToQt(m_prnSetting.DeviceName));
        FitPaperToForm();
        if (m_storedPrinterMissing)
            ShowMessage(PrinterNotFoundText(m_prnSetting.DeviceName), MsgIcon::Warning,
                        MsgButtons::OK, this);
    } else {
        SetDefaultPaper();
    }
}

void TfmInji::LoadChoices() {
    const TStoredChoices stored = ReadPrintChoices(TIniFile(SettingsFilePath()), m_state.PrnKind);
    // The stored tax choice must be 0 or 1, because button() returns null for an id the group does
    // not have.
    m_radioItems->button(stored.TaxChoice)->setChecked(true);
    // A disabled box falls back to the first company whatever is stored. If set 1 was used last
    // and the second company's name has been emptied since, index 0 is chosen, not a company
    // without a name.
    cbAdres->setCurrentIndex(cbAdres->isEnabled() ? stored.CompanyChoice : kFirstCompany);
}

// Runs on each change of company and once from FormShow. The text is renewed every time, but the
// dialog is laid out again only when the notice appears or disappears.
void TfmInji::ShowQualifiedNotice() {
    const std::string notice =
        NotQualifiedNotice(m_state.PrnKind, m_state.Options, CompanyChoice());
    lbNotice->setText(ToQt(notice));
    // Equal means the label already stands as it should: no text and hidden, or text and shown.
    // isHidden() tells the label's own state, where isVisible() would also depend on the dialog
    // being shown.
    if (notice.empty() == lbNotice->isHidden())
        return;
    // The label wraps its words, so its height follows from its width. Fixing it to the panel's
    // width makes the dialog grow downwards and not sideways.
    lbNotice->setFixedWidth(Panel1->width());
    lbNotice->setVisible(!notice.empty());
    // The dialog keeps a fixed size, the notice's lines added or taken away.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Brings the layout up to date at once, so that adjustSize measures with the notice's new
    // state.
    layout()->activate();
    adjustSize();
    setFixedSize(size());
}

void TfmInji::FitPaperToForm() {
    // Works on a copy of the set-up and hands it back whole. The :: below is needed because the
    // member of the same name hides the free function.
    TDevMode mode = Printer().DevMode();
    ::FitPaperToForm(mode, m_state.PrnKind, m_state.Options);
    Printer().SetDevMode(mode);
}

void TfmInji::SetDefaultPaper() {
    SetPaper(DefaultPaperCode(m_state.PrnKind, m_state.Options), kPortrait);
}

void TfmInji::SetPaper(int paper, int orientation) {
    TDevMode mode = Printer().DevMode();
    ::SetPaper(mode, paper, orientation, FromQt(edLType->text()).value_or(std::string()));
    Printer().SetDevMode(mode);
}

// False only when no device name is stored for the family. A stored printer that is no longer
// there still gives true, with m_storedPrinterMissing set, so its set-up is applied to the current
// printer and FormShow warns.
bool TfmInji::LoadPrnSetting() {
    {
        const TIniFile ini(SettingsFilePath());
        m_prnSetting = ReadPrnSetting(ini, m_state.PrnKind);
    }
    if (m_prnSetting.DeviceName.empty())
        return false;
    TPrinter& printer = Printer();
    const int index = MatchPrinter(printer.PrinterTexts(), m_prnSetting.DeviceName);
    m_storedPrinterMissing = index < 0;
    // The printer is selected before its mode is read, so the stored values are laid over the
    // set-up of the printer that will be used, not of the one selected before.
    if (index >= 0)
        printer.SetPrinterIndex(index);
    TDevMode mode = printer.DevMode();
    ApplyPrnSetting(m_prnSetting, mode);
    // The stored set-up's paper goes to the printer that is used instead.
    if (m_storedPrinterMissing)
        mode.dmDeviceName = DeviceNameOf(printer.PrinterName());
    printer.SetDevMode(mode);
    return true;
}

// Records the set-up as it stands in Printer(), with changes from the set-up dialog, and beside it
// the tax and company choices that LoadChoices reads the next time.
void TfmInji::SavePrnSetting() {
    m_prnSetting = PrnSettingOf(Printer().DevMode());
    if (m_state.SettingsUnreadable)
        return; // a settings file that could not be read is not written over
    TIniFile ini(SettingsFilePath());
    WritePrnSetting(ini, m_state.PrnKind, m_prnSetting);
    WritePrintChoices(ini, m_state.PrnKind, {TaxChoice(), CompanyChoice()});
}

void TfmInji::Button1Click() {
    if (!PrintServerAnswers("\nプリンターの設定は開けません。"))
        return;
    TPrinter& printer = Printer();
    const auto device = printer.MakeDevice();
    // Read before the set-up dialog runs, because the dialog works on the device itself and the
    // earlier state could not be had from it afterwards.
    const TDevMode before = ReadDevMode(*device);
    printersetup::Run(*device, this);
    printer.TakeDeviceChanges(before, *device);
    // The printer's name is read again, as the set-up may have ended on another printer.
    edPrinter->setText(printer.PrinterName());
}

void TfmInji::BitBtn1Click() {
    // A refusal leaves the dialog open with nothing stored or issued. The date comes first, so no
    // reason is asked for while the original sale cannot be read.
    if (!TakeOriginalSale() || !TakeCorrectionReason())
        return;
    SavePrnSetting();
    // Made only after the refusals above, which must not close the dialog. From here it closes on
    // every path, also when the user cancels the choice of a PDF file.
    const CloseWhenDone closeAtEnd(*this);
    if (Printer().IsPdf())
        PrintToPdf();
    else
        PrintOnPaper();
}

void TfmInji::BitBtn2Click() {
    // The settings file is left alone, but changes already made through the set-up dialog are not
    // taken back from Printer().
    reject();
}

// Must work at any moment, since the preview calls it while the date may be half typed: an
// unreadable date then gives an empty period. On the way to an issue TakeOriginalSale has already
// refused such a date.
TPrintChoices TfmInji::Choices() const {
    TPrintChoices choices{m_state.PrnKind, TaxChoice(), CompanyChoice()};
    if (m_state.PrnKind == PrintKind::Henkan)
        choices.OriginalSale =
            ParseSalePeriod(edOriginal->text().toStdString()).value_or(TSalePeriod{});
    choices.Correction = m_state.Correction;
    if (choices.Correction)
        choices.Correction->Reason = m_correctionReason;
    return choices;
}

bool TfmInji::TakeCorrectionReason() {
    if (!m_state.Correction)
        return true;
    // Asks until ReasonOf accepts the answer or the user cancels. The refused answer goes back
    // into the next prompt, so it can be mended rather than typed anew.
    for (std::string typed;;) {
        const std::optional<std::string> answer =
            InputQuery(Sj("訂正して再発行"),
                       CorrectionLine(*m_state.Correction) + Sj(" の訂正の理由"), typed, this);
        if (!answer)
            return false;
        // The answer is in code page 932 and the reason is kept in UTF-8; `typed` keeps the
        // unconverted answer because the prompt takes that.
        if (const std::optional<std::string> reason = ReasonOf(cp932::ToUtf8(*answer))) {
            m_correctionReason = *reason;
            return true;
        }
        ShowMessage(Sj("訂正の理由を入力して下さい。"), MsgIcon::Warning, MsgButtons::OK, this);
        typed = *answer;
    }
}

bool TfmInji::TakeOriginalSale() {
    if (m_state.PrnKind != PrintKind::Henkan)
        return true;
    const std::optional<TSalePeriod> period = ParseSalePeriod(edOriginal->text().toStdString());
    if (!period) {
        ShowMessage(Sj("返品・値引きの元になった取引の日付を 2026/4/1 の形で、期間は "
                       "2026/4/1～2026/4/30 の形で入力して下さい。"),
                    MsgIcon::Warning, MsgButtons::OK, this);
        edOriginal->setFocus();
        return false;
    }
    // The session changes only once the text has been read, so a refused entry leaves the earlier
    // sale in place.
    m_state.OriginalSale = *period;
    return true;
}

TIssueRequest TfmInji::Request() const {
    return IssueRequestOf(m_state, Choices());
}

void TfmInji::PrintToPdf() {
    const std::optional<QString> file = ChoosePdfFile();
    if (!file)
        return;
    // The page comes from the same printer mode that SavePrnSetting has just recorded, so the PDF
    // has the paper, orientation and resolution stored for the family.
    TPdfFileSink sink(*file, PdfPageOf(Printer().DevMode()), IssuedDir(m_state.DataPath));
    IssueOn(sink);
}

void TfmInji::PrintOnPaper() {
    TPaperSink sink(IssuedDir(m_state.DataPath));
    IssueOn(sink);
    // Asked after the issue, so this message follows the one about the kept copy, if there is one.
    if (sink.Paused())
        ShowMessage(
            Format(Sj("プリンター %s は一時停止しています。印字は再開されるまで待機します。"),
                   {QueueName()}),
            MsgIcon::Information, MsgButtons::OK, this);
}

// A correction on record is issued: what follows is no longer a correction.
void TfmInji::IssueOn(IPrintSink& sink) {
    const TKeptCopy kept = IssueDocument(Request(), sink, m_issues, IssueTimeNow, m_ledger);
    // With Hikae 0, or when the log row was not written, the correction stays in the session and
    // the next issue is a correction again. The request was built before this, so the reset does
    // not touch the document just issued.
    if (m_state.Options.Hikae != 0 && kept.logRow == atomicfile::AppendStatus::Written)
        m_state.Correction.reset();
    ShowKept(kept);
}

bool TfmInji::PrintServerAnswers(const char* cannot) {
    // Only a silent server stops the caller; any other result of the probe goes on. Callers must
    // ask before MakeDevice, as that is where a wait could begin.
    if (printqueue::Probe() != printqueue::Server::Silent)
        return true;
    ShowMessage(SilentServerText(printqueue::ServerName()) + Sj(cannot), MsgIcon::Warning,
                MsgButtons::OK, this);
    return false;
}

std::string TfmInji::SilentServerText(const std::string& server) {
    return Format(Sj("印刷サービス (CUPS) のサーバー %s が応答しません。"), {server});
}

// A copy or row not kept is a warning; a notice beside a kept issue is news.
void TfmInji::ShowKept(const TKeptCopy& kept) {
    if (!kept.message.empty())
        ShowMessage(kept.message, kept.OnRecord() ? MsgIcon::Information : MsgIcon::Warning,
                    MsgButtons::OK, this);
}

std::optional<QString> TfmInji::ChoosePdfFile() {
    const auto file = ChooseSaveFile(QStringLiteral("PDF ファイルに印字"), PdfStartPath(),
                                     QStringLiteral("PDF (*.pdf)"), this);
    // Kept as soon as a file is chosen, so the folder is remembered even if the printing then
    // fails.
    if (file)
        KeepPdfFolder(QFileInfo(*file).absolutePath());
    return file;
}

// The folder of the family's last PDF while it is there, else the documents
// folder, never the data directory among the data files.
QString TfmInji::PdfStartFolder() const {
    const TIniFile ini(SettingsFilePath());
    // The folder is stored as the file system's own bytes: encodeName in KeepPdfFolder and
    // decodeName here must stay a pair, or names outside ASCII would not be found again.
    const QString last = QFile::decodeName(ReadPdfFolder(ini, m_state.PrnKind).c_str());
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QFile::decodeName(paths::DocumentsDir().c_str());
}

void TfmInji::KeepPdfFolder(const QString& folder) {
    // QFileInfo compares the folders themselves, so another spelling of the same path counts as
    // equal. With nothing stored and the documents folder chosen, nothing is written.
    if (QFileInfo(folder) == QFileInfo(PdfStartFolder()))
        return; // the next dialog starts there anyway
    if (m_state.SettingsUnreadable)
        return; // a settings file that could not be read is not written over
    TIniFile ini(SettingsFilePath());
    WritePdfFolder(ini, m_state.PrnKind, QFile::encodeName(folder).toStdString());
}

QString TfmInji::PdfStartPath() const {
    QString number = ToQt(m_state.Document.Doc.Head.Seiri).trimmed();
    // A slash in the number would be read as a folder: " 12/3 " is trimmed and becomes 12_3, and
    // the name ends in _12_3.pdf. With no number the kind's name stands alone.
    number.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString name = QString::fromUtf8(PrintKindName(m_state.PrnKind));
    if (!number.isEmpty())
        name += QLatin1Char('_') + number;
    return PdfStartFolder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

void TfmInji::PreviewClick() {
    if (!PrintServerAnswers("\nプレビューは表示できません。"))
        return;
    // Declared before the preview so that it is destroyed after it: the preview widget uses this
    // printer but does not own it.
    const auto device = Printer().MakeDevice();
    QDialog preview(this);
    preview.setObjectName("Preview");
    preview.setWindowTitle(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
    auto* view = new QPrintPreviewWidget(device.get(), &preview);
    view->setObjectName("PreviewView");
    // Called whenever the view needs its pages drawn. The job is laid out at the resolution of the
    // printer handed in, and PaintDrawList scales it to that printer's device.
    connect(view, &QPrintPreviewWidget::paintRequested, &preview, [this](QPrinter* printer) {
        QPainter painter(printer);
        PaintDrawList(painter, DrawPrintJob(PrintJobOf(Request(), printer->resolution())));
    });
    auto* close = new QPushButton(QStringLiteral("閉じる"), &preview);
    close->setObjectName("PreviewClose");
    connect(close, &QPushButton::clicked, &preview, &QDialog::reject);
    auto* layout = new QVBoxLayout(&preview);
    layout->addWidget(view);
    layout->addWidget(close, 0, Qt::AlignRight);
    // As designed where the screen has the room; on a lower screen (1366 × 768)
    // no taller than it, so that 閉じる stays on it.
    QSize size(720, 900);
    if (const QScreen* screen = this->screen()) {
        // The preview has no frame before it is shown, so this dialog's borders and title bar
        // stand in for it. With 1366 × 728 available and a frame of 0 × 30, 720 × 900 is cut to
        // 720 × 698.
        const QSize frame = frameGeometry().size() - this->size(); // as dialogs are framed
        size = size.boundedTo(screen->availableGeometry().size() - frame);
    }
    preview.resize(size);
    view->fitInView();
    preview.exec();
}

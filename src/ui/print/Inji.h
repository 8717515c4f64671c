// The print dialog (帳票の印字): which printer and form type will be used, the
// tax and company choices the layouts read, the printer set-up kept per print
// family, a preview, and OK that stores the set-up and issues the document
// on the printer or PDF file chosen.
#pragma once

#include "core/print/PrnSetting.h"
#include "core/usecases/IssueDocument.h"

#include <QDialog>

#include <optional>
#include <string>

class IAccountLedger;
class IIssueStore;
class IPrintSink;
struct TMainState;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfmInji final : public QDialog {
    Q_OBJECT

  public:
    // Issues keep their records and copies in `issues`.
    TfmInji(TMainState& state, IIssueStore& issues, QWidget* parent = nullptr);
    // Issued invoices are recorded in `ledger` too; none records nothing.
    void SetLedger(IAccountLedger* ledger) { m_ledger = ledger; }

    // What the layouts read: 0 tax-excluded, 1 tax-included; company set 0 or 1.
    int TaxChoice() const;
    int CompanyChoice() const;
    // The kind being printed with the choices above and, for a credit note,
    // the original sale as typed (none while it cannot be read).
    TPrintChoices Choices() const;

    void BitBtn1Click();
    void BitBtn2Click();
    void FormShow();
    void Button1Click();
    // Shows the page exactly as OK would print it, offsets included.
    void PreviewClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void SetDefaultPaper();
    void FitPaperToForm();
    void SetPaper(int paper, int orientation);
    bool LoadPrnSetting();
    void SavePrnSetting();
    // The tax choice and company set of the family's last print.
    void LoadChoices();
    // The notice that the chosen total invoice form is no qualified invoice,
    // shown below the choices while it applies.
    void ShowQualifiedNotice();
    TIssueRequest Request() const;
    // A credit note's original sale, read from its field into the session;
    // false, after a message, when the field holds no day or period.
    bool TakeOriginalSale();
    // A correction's reason, asked for before it is issued; false when the
    // user cancelled. True at once for a document that corrects nothing.
    bool TakeCorrectionReason();
    void PrintToPdf();
    void PrintOnPaper();
    // Issues the document on `sink`, keeping its copy in the issue store,
    // and tells the user when the copy was not kept.
    void IssueOn(IPrintSink& sink);
    // False, with the user told so, when the print server takes the
    // connection but does not answer: Qt's printer would wait for it.
    // `cannot` says what cannot be done then.
    bool PrintServerAnswers(const char* cannot);
    static std::string SilentServerText(const std::string& server);
    void ShowKept(const TKeptCopy& kept);
    // Asks where the PDF printer writes; nothing when the user cancelled.
    std::optional<QString> ChoosePdfFile();
    QString PdfStartPath() const;
    QString PdfStartFolder() const;
    // Remembers the folder of the PDF printed for the next one of the family,
    // where the next dialog would not start in it anyway.
    void KeepPdfFolder(const QString& folder);

    TMainState& m_state;
    IIssueStore& m_issues;
    IAccountLedger* m_ledger = nullptr;
    std::string m_correctionReason; // UTF-8, as typed for the correction issued
    TPrnSetting m_prnSetting;
    bool m_storedPrinterMissing = false;

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QFrame* Panel1 = nullptr;
    QGroupBox* RadioGrp = nullptr;
    QButtonGroup* m_radioItems = nullptr;
    QLabel* label_p = nullptr;
    QLabel* label_t = nullptr;
    QPushButton* Button1 = nullptr;
    QStatusBar* StsBar = nullptr;
    QComboBox* cbAdres = nullptr;
    QLabel* lbNotice = nullptr;
    QLabel* lbOriginal = nullptr;
    QLineEdit* edOriginal = nullptr; // a credit note's original sale
    QLineEdit* edPrinter = nullptr;
    QLineEdit* edLType = nullptr;
    QPushButton* btnPreview = nullptr;
};

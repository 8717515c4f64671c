// The main window: three pages, the main menu, the timers and the page keys.
// The pages hold their own fields and handlers; the menu's handlers are
// methods of this class (MainFileCommands.cpp, MainEditCommands.cpp,
// MainPrintCommands.cpp) that run the commands of commands/, which reach the
// window only through their host interfaces.
#pragma once

#include "app/commands/AccountCommandHost.h"
#include "app/commands/BackupCommandHost.h"
#include "app/commands/EditCommandHost.h"
#include "app/commands/FileCommandHost.h"
#include "app/commands/HikaeCommandHost.h"
#include "app/commands/HistoryCommandHost.h"
#include "app/commands/MasterCommandHost.h"
#include "app/commands/PrintCommandHost.h"
#include "core/db/SqlConnection.h"
#include "core/files/Recovery.h"
#include "core/masters/MasterStore.h"
#include "core/session/MainState.h"

#include <QMainWindow>

#include <memory>
#include <string>

class AddressPage;
class ContentsPage;
class OptionsPage;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class TDbDocumentHistory;
class TLocalHistory;
class TServerMode;

class TfmMain final : public QMainWindow,
                      public FileCommandHost,
                      public HistoryCommandHost,
                      public HikaeCommandHost,
                      public EditCommandHost,
                      public PrintCommandHost,
                      public BackupCommandHost,
                      public MasterCommandHost,
                      public AccountCommandHost {
    Q_OBJECT

  public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    TMainState& State() { return m_state; }
    AddressPage* Address() const { return m_address; }
    ContentsPage* Contents() const { return m_contents; }
    OptionsPage* Options() const { return m_options; }
    QTabWidget* PageCtrl() const { return m_pageCtrl; }

    // Function keys F1..F24 are page keys: F11 shows the address page and
    // disables the Edit menu, F12 shows the contents page and enables it.
    // Returns true for every function key.
    bool PageKey(int qtKey);

    // Centres a dialog on this window (integer halves toward zero).
    void PlaceOver(QWidget* dialog) const override;
    // Brings a page to the front without the page-change handling, as New,
    // Open and the page keys do.
    void ShowPage(int index);
    // Caption "Norda 【comment】" (comment in code page 932), and plain "Norda".
    void SetCaption(const std::string& comment) override;
    void ResetCaption() override;
    void SetEditMenuEnabled(bool enabled) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateMenus();
    void CreatePages();
    void RestorePosition();
    void StorePosition();
    void FormCreate();
    bool FormCloseQuery();
    // Connects to the server the settings name, and tells what keeps it
    // from use.
    void OpenServer();
    // The caption with the server it works on, in the server mode.
    QString WithMode(const QString& caption) const;
    // Shows the caption last set, with the mode and, for a correction not yet
    // issued, what it corrects.
    void ShowCaption();

    // Shell handlers
    void QuitClick();
    void ContentsClick();
    void KeyWordClick();
    void OnHelpClick();
    void About1Click();
    void Timer1Timer();
    void Timer2Timer();
    void PageCtrlChange(int index);
    void ShowPageByKey(int index);

    // File commands and change tracking (MainFileCommands.cpp)
  public:
    int AskSaveChanges(); // a ModalResult
    void NewFileClick();
    void LoadFileClick();
    bool SaveFileClick(); // whether the document was saved
    void OverWriteClick();
    // The list of issued documents (MainPrintCommands.cpp).
    void HikaeClick();
    // The history of saved documents (MainHistoryCommands.cpp).
    void HistoryClick();
    // The running accounts: payments and balances (MainPrintCommands.cpp).
    void PaymentsClick();
    void BalancesClick();

  private:
    // The host of the File and Edit commands (MainFileCommands.cpp,
    // MainEditCommands.cpp).
    TMainState& Session() override { return m_state; }
    std::unique_ptr<IDocumentStore> Documents() override;
    QWidget* DialogParent() override;
    void ReadPages() override;
    void ShowNewDocument() override;
    void ShowReadDocument() override;
    void ShowAddressPage(bool focusFirst) override;
    void SetOverwriteEnabled(bool enabled) override;
    void SettleDocument() override;
    void DiscardRecovery() override;
    void ReadLines() override;
    void ShowLines() override;
    void SetPasteEnabled(bool enabled) override;

    // The database of the session's data directory, opened when the folder
    // exists, its start messages shown and what it misses taken in once per
    // folder; nothing while the folder does not exist.
    TLocalHistory* LocalHistory();
    // The host of the history command (MainHistoryCommands.cpp).
    IDocumentHistory* History() override;
    bool MayReplaceDocument() override;
    void ShowUnsavedDocument() override;

    // Checks the data directory when the options page comes to the front.
    void CheckDataDirOnOptionsPage();
    // At start, offers the document a previous run left unsaved.
    void OfferRecovery();
    // Lets the user choose another data directory for the options page.
    void ChooseDataDirClick();

    // The recovery file (MainFileCommands.cpp)
  public:
    // Keeps the document as the pages last committed it in the recovery
    // file; the recovery timer calls it every two minutes.
    void KeepRecovery();
    // The program ends with no one left to ask: commits the fields without
    // message boxes and keeps the document in the recovery file.
    void KeepUnsavedWorkAtEnd();
    // The session ends: asks the change question when `mayAsk`, else keeps
    // the document in the recovery file. False when the end is to be
    // cancelled (Cancel, or a save that did not happen).
    bool CommitSessionData(bool mayAsk);

    // Line editing (MainEditCommands.cpp)
  public:
    void EditCopyClick(QAction* sender);
    void EditReduceClick(QAction* sender);

    // Printing (MainPrintCommands.cpp): the window as the print commands'
    // host.
  public:
    void PrintProcClick(QAction* sender);
    // 電子インボイス(JP PINT): the kind in the item's Tag.
    void PintClick(QAction* sender);

  private:
    bool CheckOptionsForPrint() override;
    void CommitPages() override;
    std::unique_ptr<IIssueStore> Issues() override;
    // The host of the customer and item lists (MainMasterCommands.cpp).
    db::ISqlConnection& Database() override;
    // The items the contents page offers, in the program's database; nothing
    // when it cannot be opened.
    IItemStore* ItemStore();
    void ReadAddress() override;
    void ShowAddress() override;
    // The customer code left or chosen on the address page.
    void CustomerCodeLeft(bool changed);
    void CustomerListAsked();
    // The File menu's 得意先, its 入金の記録 button the payments over the
    // chosen customer.
    void CustomersClick();

    // Backups (MainBackupCommands.cpp): the window as the backup commands'
    // host.
  public:
    void BackupClick();
    void RestoreClick();

  private:
    std::string DataDirectory() override;
    std::string SettingsFile() override;
    bool SettleBeforeRestore() override;
    void CloseDatabase() override;
    void EndAfterRestore() override;
    // The running accounts in Database(), for the account, print and file
    // commands.
    std::unique_ptr<TAccountBook> OpenAccounts(std::string& problem) override;
    std::unique_ptr<TAccountBook> Ledger() override;
    bool IsNewDocument() const override { return m_newDocument; }
    void ProposeAccountFigures(const TProposedAccount& proposed) override;

  public:
    // Shows "SAVE OK" for one second after the settings were stored.
    void ShowSaveOk();

    QAction* Action(const char* objectName) const;
    QMenu* EditGrp() const { return m_editGrp; }

  private:
    QString m_caption = QStringLiteral("Norda"); // as last set, without the mode
    TMainState m_state;
    QTabWidget* m_pageCtrl = nullptr;
    AddressPage* m_address = nullptr;
    ContentsPage* m_contents = nullptr;
    OptionsPage* m_options = nullptr;
    QMenu* m_editGrp = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_recoveryTimer = nullptr;
    recovery::TRecoveryFile m_recovery{recovery::FilePath()};
    std::unique_ptr<TLocalHistory> m_history;
    std::string m_historyPath; // the data directory of m_history
    std::unique_ptr<TServerMode> m_server;
    std::unique_ptr<TDbDocumentHistory> m_serverHistory; // of m_server's connection
    int m_lastPage = -1;
    bool m_showingPage = false;
    std::unique_ptr<db::ISqlConnection> m_database; // opened on first use
    std::unique_ptr<IItemStore> m_itemStore;        // over the database of its last use
    bool m_newDocument = true; // the pages show a document of New, not one read
};

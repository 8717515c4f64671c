/*
 * Builds the main window and runs its shell: the menus, the three pages, the caption, the stored
 * position, the timers and the way the program closes. The constructor makes the timers, then the
 * menus, then the pages, and FormCreate last fills them with settings, an empty document and any
 * recovered one. Menu actions are found by object name and lead to handler methods. A page changed
 * by the user goes through PageCtrlChange, while a change made by ShowPage skips it, with
 * m_showingPage telling the two apart. Closing passes through closeEvent, whichever way it was
 * asked for.
 */
#include "app/Main.h"

#include "app/Version.h"
#include "app/commands/AccountCommands.h"
#include "app/commands/MasterCommands.h"
#include "core/doc/FlagScope.h"
#include "core/platform/IniFile.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/LocalHistory.h"
#include "core/store/ServerMode.h"
#include "core/usecases/NewDocument.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/HelpWindow.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MenuKeys.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"
#include "ui/settings/OptionsPage.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr int kClientWidth = 760;
constexpr int kClientHeight = 433;
constexpr int kMainHelpContext = 210;
constexpr int kRecoveryInterval = 2 * 60 * 1000; // ms
enum Page { kAddressPage = 0, kContentsPage = 1, kOptionsPage = 2 };

const char* const kPosition = "Position";

// A stored position value: a decimal integer, or nothing for anything else
// (a hand-edited file), which centres the window.
std::optional<int> DecimalInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so the end has to be reached as
    // well: "120" gives 120, while "120px" stops at the p and gives nothing. A leading space or
    // plus sign and a number too large for int are refused too.
    if (error != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

int ScreenWidth() {
    return QGuiApplication::primaryScreen()->geometry().width();
}

// True when more than half of `window` lies on one available screen, so that
// a position stored before a monitor was removed does not hide the window.
bool MostlyOnAScreen(const QRect& window) {
    // Counted in 64 bits, since the doubled product below could pass the range of int.
    const qint64 area = qint64{window.width()} * window.height();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = window.intersected(screen->availableGeometry());
        // Each screen is judged alone, and exactly half is not enough: of a 1000 x 500 window,
        // area 500000, a shown part of 500 x 500 doubles to 500000 and fails. A window split
        // evenly over two monitors is therefore centred.
        if (2 * qint64{shown.width()} * shown.height() > area)
            return true;
    }
    return false;
}

// One row of a menu table. The name becomes the object name by which Action finds the entry, and
// the tag goes into the action's data for handlers that serve several entries.
struct MenuItem {
    const char* name;
    const char* caption; // empty for a separator
    int tag;
    QKeySequence shortcut;
    bool enabled;
};

} // namespace

// The order of the steps matters: CreateMenus sets m_editGrp and CreatePages the page pointers,
// and FormCreate uses the pages and the recovery timer without checking for null.
TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Norda"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(ProgramFont());
    SetHelpContext(this, kMainHelpContext);
    PressFocusedButtonOnEnter(this); // the buttons of the options page

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TfmMain::Timer1Timer);
    m_timer2 = new QTimer(this);
    m_timer2->setSingleShot(true);
    connect(m_timer2, &QTimer::timeout, this, &TfmMain::Timer2Timer);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    m_recoveryTimer->setInterval(kRecoveryInterval);
    connect(m_recoveryTimer, &QTimer::timeout, this, &TfmMain::KeepRecovery);

    CreateMenus();
    CreatePages();
    FormCreate();
}

TfmMain::~TfmMain() {
    HelpWindow::Quit(); // FormDestroy: the help window goes with the program
}

// Builds the four menus from tables, then connects the entries by name. The names of connected
// entries must be unique in the window, because Action looks them up across all menus.
void TfmMain::CreateMenus() {
    const auto addMenu = [this](const char* name, const char* caption,
                                std::initializer_list<MenuItem> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menukeys::AcceptHalfWidthMnemonics(menu); // 保存(&Ａ)
        for (const MenuItem& item : items) {
            // Separators leave before a name is set, so their names in the tables have no effect
            // and N5 can stand in two menus.
            if (!*item.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setData(item.tag);
            action->setShortcut(item.shortcut);
            action->setEnabled(item.enabled);
        }
        return menu;
    };

    addMenu("FileGrp", "ファイル(&F)",
            {{"NewFile", "新規作成(&N)", 0, QKeySequence(Qt::CTRL | Qt::Key_N), true},
             {"LoadFile", "開く(&O)...", 0, QKeySequence(Qt::CTRL | Qt::Key_O), true},
             {"OverWrite", "上書き(&S)...", 0, QKeySequence(Qt::CTRL | Qt::Key_S), false},
             {"SaveFile", "保存(&Ａ)...", 0, {}, true},
             {"N4", "", 0, {}, true},
             {"Hikae", "発行済み書類(&I)...", 0, QKeySequence(Qt::CTRL | Qt::Key_I), true},
             {"History", "書類の履歴(&H)...", 0, QKeySequence(Qt::CTRL | Qt::Key_H), true},
             {"N5", "", 0, {}, true},
             {"Backup", "バックアップ(&B)...", 0, {}, true},
             {"Restore", "バックアップから戻す(&R)...", 0, {}, true},
             {"Customers", "得意先(&C)...", 0, {}, true},
             {"RegisterCustomer", "得意先に登録(&T)", 0, {}, true},
             {"Items", "商品(&M)...", 0, {}, true},
             {"Payments", "入金の記録(&Y)...", 0, {}, true},
             {"Balances", "売掛金の残高(&K)...", 0, {}, true},
             {"N1", "", 0, {}, true},
             {"Quit", "終了(&X)", 0, {}, true}});
    m_editGrp = addMenu("EditGrp", "編集(&E)",
                        {{"EditCopy", "コピー(&C)...", 1, {}, true},
                         {"EditPaste", "貼り付け(&P)...", 2, {}, false},
                         {"EditMove", "移動(&M)...", 3, {}, true},
                         {"EditErase", "削除(&D)...", 4, {}, true},
                         {"N2", "", 0, {}, true},
                         {"EditReduce", "値引き(&R)...", 1, {}, true},
                         {"EditAdjust", "調整額(&A)...", 2, {}, true}});
    // The address page is shown first, and this menu is enabled for the contents page.
    SetEditMenuEnabled(false);
    addMenu("PrintGrp", "印字(&P)",
            {{"PrnMitu", "見積明細書(&M)...", PrintKindTag(PrintKind::Mitsumori),
              QKeySequence(Qt::Key_F2), true},
             {"PrnNou", "納品明細書(&N)...", PrintKindTag(PrintKind::Nouhin),
              QKeySequence(Qt::Key_F3), true},
             {"PrnSei", "請求明細書(&S)...", PrintKindTag(PrintKind::Seikyu),
              QKeySequence(Qt::Key_F4), true},
             {"PrnGou", "合計請求書(&G)...", PrintKindTag(PrintKind::Goukei),
              QKeySequence(Qt::Key_F5), true},
             {"PrnHen", "返還請求書(&H)...", PrintKindTag(PrintKind::Henkan),
              QKeySequence(Qt::Key_F6), true},
             {"N5", "", 0, {}, true},
             {"PintSei",
              "電子インボイス(JP PINT) 請求明細書(&E)...",
              PrintKindTag(PrintKind::Seikyu),
              {},
              true},
             {"PintGou",
              "電子インボイス(JP PINT) 合計請求書(&J)...",
              PrintKindTag(PrintKind::Goukei),
              {},
              true}});
    addMenu("HelpGrp", "ヘルプ(&H)",
            {{"Contents", "目次(&C)", 0, {}, true},
             {"KeyWord", "キーワードで検索(&T)...", 0, {}, true},
             {"OnHelp", "ヘルプの使い方(&H)", 0, {}, true},
             {"N3", "", 0, {}, true},
             {"About1", "ﾊﾞｰｼﾞｮﾝ情報(&A)...", 0, {}, true}});

    // The name has to match a table row above exactly: Action gives null for an unknown one, and
    // connect would then attach nothing.
    const auto on = [this](const char* name, auto handler) {
        connect(Action(name), &QAction::triggered, this, handler);
    };
    on("NewFile", &TfmMain::NewFileClick);
    on("LoadFile", &TfmMain::LoadFileClick);
    on("OverWrite", &TfmMain::OverWriteClick);
    on("SaveFile", &TfmMain::SaveFileClick);
    on("Hikae", &TfmMain::HikaeClick);
    on("History", &TfmMain::HistoryClick);
    on("Backup", &TfmMain::BackupClick);
    on("Restore", &TfmMain::RestoreClick);
    on("Customers", &TfmMain::CustomersClick);
    on("RegisterCustomer", [this] { RegisterCustomer(*this); });
    on("Items", [this] { ShowItems(*this); });
    on("Payments", &TfmMain::PaymentsClick);
    on("Balances", &TfmMain::BalancesClick);
    on("Quit", &TfmMain::QuitClick);
    // One handler serves the whole group and is given the action that was chosen. The tags 1 and 2
    // occur again in EditReduce and EditAdjust, which is no clash because those two go to another
    // handler.
    for (const char* name : {"EditCopy", "EditPaste", "EditMove", "EditErase"})
        on(name, [this, name] { EditCopyClick(Action(name)); });
    for (const char* name : {"EditReduce", "EditAdjust"})
        on(name, [this, name] { EditReduceClick(Action(name)); });
    for (const char* name : {"PrnMitu", "PrnNou", "PrnSei", "PrnGou", "PrnHen"})
        on(name, [this, name] { PrintProcClick(Action(name)); });
    for (const char* name : {"PintSei", "PintGou"})
        on(name, [this, name] { PintClick(Action(name)); });
    on("Contents", &TfmMain::ContentsClick);
    on("KeyWord", &TfmMain::KeyWordClick);
    on("OnHelp", &TfmMain::OnHelpClick);
    on("About1", &TfmMain::About1Click);
}

void TfmMain::CreatePages() {
    auto* client = new QWidget;
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize); // no resizing

    auto* bevel = new QFrame(client);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, 0, kClientWidth, 2);

    m_pageCtrl = new QTabWidget(client);
    m_pageCtrl->setObjectName(QStringLiteral("PageCtrl"));
    m_pageCtrl->setGeometry(10, 10, 745, 415);
    // A click on a tab leaves the keyboard focus alone; FormCreate lets the tabs take it by the
    // Tab key when TabNote is 1.
    m_pageCtrl->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The page control sizes its page stack when it is shown; a stack shown
    // without a size would first be fitted to all three pages, measuring the
    // hidden ones for nothing.
    if (auto* stack = m_pageCtrl->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stack->resize(m_pageCtrl->size());

    // Made inside the page control, so that the pages measure their fields
    // in the window's font.
    const auto pageKey = [this](int key) { return PageKey(key); };
    m_address = new AddressPage(m_state, pageKey, m_pageCtrl);
    m_address->OnCustomerCodeLeft([this](bool changed) { CustomerCodeLeft(changed); });
    m_address->OnCustomerListAsked([this] { CustomerListAsked(); });
    m_address->OnRegisterCustomer([this] { RegisterCustomer(*this); });
    m_address->setObjectName(QStringLiteral("TabSheet1"));
    m_contents = new ContentsPage(m_state, pageKey, m_pageCtrl);
    m_contents->setObjectName(QStringLiteral("TabSheet2"));
    m_contents->SetItemHooks({[this] { return ItemStore(); },
                              [this](const std::string& typed) { return PickItem(*this, typed); },
                              [this](const TLineRec& line) { StoreLineAsItem(*this, line); }});
    m_options = new OptionsPage(m_state, pageKey, m_pageCtrl);
    m_options->setObjectName(QStringLiteral("TabSheet3"));
    m_pageCtrl->addTab(m_address, QStringLiteral("宛名情報"));
    m_pageCtrl->addTab(m_contents, QStringLiteral("内容入力"));
    m_pageCtrl->addTab(m_options, QStringLiteral("オプション"));

    // Connected after the tabs were added, because adding the first tab already makes it current
    // and would run PageCtrlChange during construction.
    connect(m_pageCtrl, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_showingPage)
            PageCtrlChange(index);
    });
    connect(m_options, &OptionsPage::Saved, this, &TfmMain::ShowSaveOk);
    connect(m_options, &OptionsPage::ChooseDataDirRequested, this, &TfmMain::ChooseDataDirClick);
}

// Settings come first, since the later steps read them: TabNote, the era labels and the database
// to connect to. The empty document is made and shown before the recovery offer, so the pages are
// already filled when the user is asked.
void TfmMain::FormCreate() {
    RestorePosition();
    m_options->LoadOptions();
    OpenServer();
    if (m_state.Run.TabNote == 1)
        m_pageCtrl->tabBar()->setFocusPolicy(Qt::TabFocus);
    ShowPage(kAddressPage);
    m_address->SetEraLabels(m_options->GengoText(), m_options->KeisyoText());
    NewDocument(m_state);
    m_address->ResetMemo();
    m_address->ShowHeader();
    m_contents->ShowLines(0);
    m_contents->Recalc();
    OfferRecovery();
    // Called for what it does on opening, not for the result, which is dropped here.
    LocalHistory();
    // Started last, so that no tick calls KeepRecovery before the unsaved document of the previous
    // run has been offered.
    m_recoveryTimer->start();
}

void TfmMain::OpenServer() {
    m_server = std::make_unique<TServerMode>(m_state.Database);
    // Comes after m_server is made, as the caption asks it for the server's name.
    ResetCaption();
    // An empty message means nothing to tell. With a connection in spite of the message it is a
    // warning, without one an error.
    if (const std::string& message = m_server->Message(); !message.empty())
        ShowMessage(message, m_server->Connection() ? MsgIcon::Warning : MsgIcon::Error,
                    MsgButtons::OK, this);
}

// Takes the stored position only when the primary screen is as wide as when it was stored and most
// of the window would be visible. Stored at a width of 1920 and started at 2560, the window is
// centred. Missing entries read as 0, which matches no screen width, so a first start centres too.
void TfmMain::RestorePosition() {
    const TIniFile ini(SettingsFilePath());
    const auto size = DecimalInt(ini.ReadString(kPosition, "Size", "0"));
    const auto left = DecimalInt(ini.ReadString(kPosition, "Left", "0"));
    const auto top = DecimalInt(ini.ReadString(kPosition, "Top", "0"));
    // The window has not been shown yet, so its size is settled here before the frame is measured
    // and used below.
    adjustSize();
    const QSize frame = frameGeometry().size();
    if (size && left && top && *size == ScreenWidth() &&
        MostlyOnAScreen(QRect(QPoint(*left, *top), frame))) {
        move(*left, *top);
        return;
    }
    // The available area leaves out task bars and need not begin at 0, hence the added origin. An
    // area 1920 wide from x = 0 and a frame 760 wide give x = 580.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.x() + (screen.width() - frame.width()) / 2,
         screen.y() + (screen.height() - frame.height()) / 2);
}

// Size is the width of the primary screen, not of the window; RestorePosition compares it with the
// width it finds at the next start.
void TfmMain::StorePosition() {
    TIniFile ini(SettingsFilePath());
    const TIniEntry entries[] = {{kPosition, "Size", std::to_string(ScreenWidth())},
                                 {kPosition, "Left", std::to_string(x())},
                                 {kPosition, "Top", std::to_string(y())}};
    // A position already stored is not written again: the write replaces the
    // file and waits for the disk.
    const auto stored = [&ini](const TIniEntry& entry) {
        return ini.ReadString(entry.section, entry.key, "") == entry.value;
    };
    // One differing value is enough to write all three, in a single call, so that they stay a
    // matching set.
    if (!std::all_of(std::begin(entries), std::end(entries), stored))
        ini.WriteStrings(entries);
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored; the focus then stays where the user left it.
    if (!event->spontaneous())
        m_address->FocusFirst(); // FormShow
}

void TfmMain::closeEvent(QCloseEvent* event) {
    // Refused until the close question has been answered, so that an error
    // raised while the pages are committed keeps the window and its document.
    event->ignore();
    if (!FormCloseQuery())
        return;
    // A position that cannot be written does not keep the program from ending;
    // a settings file that could not be read is not written over.
    event->accept();
    // Stopped before the file is removed, or a later tick could write the recovery file again.
    m_recoveryTimer->stop();
    m_recovery.Remove(); // saved, unchanged or given up
    HelpWindow::Quit();  // the program ends with its main window
    if (!m_state.SettingsUnreadable)
        StorePosition(); // FormClose
}

// Yes saves and then asks again instead of trusting the save, so a save that was given up brings
// the question back. The window may close on No alone, which AskSaveChanges must therefore also
// answer when nothing is left to save.
bool TfmMain::FormCloseQuery() {
    for (;;) {
        switch (static_cast<ModalResult>(AskSaveChanges())) {
        case ModalResult::Yes:
            SaveFileClick();
            continue;
        case ModalResult::No:
            return true;
        case ModalResult::None:
        case ModalResult::OK:
        case ModalResult::Cancel:
        case ModalResult::Retry:
            // Leaves the switch only and reaches the return below, whereas the continue above goes
            // on with the loop. Closing the question without an answer counts as Cancel.
            break;
        }
        return false;
    }
}

// The Edit menu is set here because ShowPageByKey changes pages without PageCtrlChange, which sets
// it for a clicked tab. It is set even when the page was already in front.
bool TfmMain::PageKey(int qtKey) {
    if (qtKey < Qt::Key_F1 || qtKey > Qt::Key_F24)
        return false;
    if (qtKey == Qt::Key_F11) {
        ShowPageByKey(kAddressPage);
        SetEditMenuEnabled(false);
    } else if (qtKey == Qt::Key_F12) {
        ShowPageByKey(kContentsPage);
        SetEditMenuEnabled(true);
    }
    return true;
}

// The focus goes to the first field of a page that comes to the front; on
// the page already in front it stays where it is.
void TfmMain::ShowPageByKey(int index) {
    if (m_pageCtrl->currentIndex() == index)
        return;
    ShowPage(index);
    if (index == kAddressPage)
        m_address->FocusFirst();
    else
        m_contents->FocusFirst();
}

void TfmMain::ShowPage(int index) {
    // currentChanged is emitted inside setCurrentIndex, so the flag is still up when the connected
    // lambda looks at it and the page-change handling is skipped.
    const FlagScope showing(m_showingPage);
    m_pageCtrl->setCurrentIndex(index);
}

void TfmMain::SetCaption(const std::string& comment) {
    m_caption = QStringLiteral("Norda 【%1】").arg(ToQt(comment));
    ShowCaption();
}

void TfmMain::ResetCaption() {
    m_caption = QStringLiteral("Norda");
    ShowCaption();
}

// Rebuilds the whole title from m_caption, which is kept without additions, so repeated calls do
// not pile them up. The order is the caption, then the correction, then the server.
void TfmMain::ShowCaption() {
    QString caption = m_caption;
    if (m_state.Correction)
        caption += QStringLiteral(" - ") + ToQt(CorrectionLine(*m_state.Correction));
    setWindowTitle(WithMode(caption));
}

QString TfmMain::WithMode(const QString& caption) const {
    // There is no server object until OpenServer has run.
    if (!m_server || !m_server->On())
        return caption;
    return caption + QStringLiteral(" - サーバー: ") + QString::fromStdString(m_server->Name());
}

void TfmMain::SetEditMenuEnabled(bool enabled) {
    // Switches the menu's entry in the menu bar; the items keep their own state, so EditPaste
    // stays disabled in an enabled menu until SetPasteEnabled changes it.
    m_editGrp->menuAction()->setEnabled(enabled);
}

void TfmMain::PlaceOver(QWidget* dialog) const {
    CentreOver(dialog, *this);
}

// Runs for page changes that do not come from ShowPage. Until it is overwritten, m_lastPage names
// the page being left as this handler last saw it. Going from the options (2) to the address page
// (0) stores the options, renews the era labels from them, sets m_lastPage to 0, disables the Edit
// menu and starts the focus timer.
void TfmMain::PageCtrlChange(int index) {
    if (m_lastPage == kOptionsPage) {
        m_options->StoreOptionPage();
        m_address->SetEraLabels(m_state.Options.Gengo, m_state.Options.Keisyo);
    }
    m_lastPage = index;
    SetEditMenuEnabled(index == kContentsPage);
    if (index == kOptionsPage)
        CheckDataDirOnOptionsPage();
    // The focus moves from the event loop, once the page control has finished its own change.
    // Starting a running timer restarts it, so quick changes end in one focus move.
    m_timer1->start(1);
}

void TfmMain::Timer1Timer() {
    m_timer1->stop();
    // With TabNote 1 the tabs themselves can hold the focus, and moving it into the page would
    // take it from them.
    if (m_state.Run.TabNote == 1)
        return;
    // Asks for the page in front now, which may no longer be the one that started the timer.
    switch (m_pageCtrl->currentIndex()) {
    case kAddressPage:
        m_address->FocusFirst();
        break;
    case kContentsPage:
        m_contents->FocusFirst();
        break;
    case kOptionsPage:
        m_options->FocusFirst();
        break;
    }
}

void TfmMain::ShowSaveOk() {
    m_options->OkMsg()->show();
    // A second save restarts the second: stored at 0 and again at 0.6 s, the message goes at 1.6
    // s.
    m_timer2->start(1000);
}

void TfmMain::Timer2Timer() {
    m_timer2->stop();
    m_options->OkMsg()->hide();
}

void TfmMain::QuitClick() {
    // Goes through closeEvent, so the menu asks about unsaved changes just as the close button
    // does.
    close();
}

void TfmMain::ContentsClick() {
    HelpWindow::Instance().ShowContents();
}

void TfmMain::KeyWordClick() {
    HelpWindow::Instance().ShowKeywordIndex();
}

void TfmMain::OnHelpClick() {
    HelpWindow::Instance().ShowHelpOnHelp();
}

void TfmMain::About1Click() {
    TfmVersion box(this);
    PlaceOver(&box);
    box.exec();
}

QAction* TfmMain::Action(const char* objectName) const {
    // Searches all descendants, since the actions belong to their menus and not directly to the
    // window. Gives null when no action has the name.
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

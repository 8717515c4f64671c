// Every entry field of the program's pages and dialogs has a name that a
// screen reader reads out: the label beside it as its buddy, or a name of its
// own where no label says it whole (the rows of the contents grid).
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/doc/ContentsPage.h"
#include "ui/edit/Reduce.h"
#include "ui/files/FSel.h"
#include "ui/files/Hikae.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/HelpWindow.h"
#include "ui/print/Inji.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace kestrintest;

namespace {

// Asks Qt's accessibility interface for the name of each entry field and checks that none is empty
// and that chosen fields have exactly the expected one. init makes a fresh home and main window
// for each test, and Make builds a dialog from that window's state. The test function owns the
// dialog, so it is gone before cleanup closes the main window. Nameless gathers the fields of a
// whole window, while the other tests look up single fields by object name.
bool IsEntryField(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    // An editable combo box and a spin box contain a line edit of their own, which a search of all
    // children finds too. A widget without a parent passes this check, since qobject_cast of null
    // gives null.
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
        return false; // the editor inside a box, which has the box's name
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessible interface counts as nameless, and so does one whose name is
    // nothing but spaces.
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// The entry fields of `window` that a screen reader would read as nameless.
QStringList Nameless(const QWidget* window) {
    // Has to run before the search: fields not yet made would not be found, and the test would
    // pass over them without notice.
    MakePageControls(window);
    QStringList nameless;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (IsEntryField(widget) && AccessibleName(widget).isEmpty())
            nameless << widget->objectName();
    // Object names are returned, not a count, so that a failure can say which fields to look at.
    return nameless;
}

} // namespace

class AccessibleNamesTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void everyEntryFieldHasAName_data();
    void everyEntryFieldHasAName();
    void gridFieldsAreNamedByColumnAndLine();
    void fieldsWithoutAWholeLabelAreNamed_data();
    void fieldsWithoutAWholeLabelAreNamed();

  private:
    std::unique_ptr<QWidget> Make(const QString& window);

    std::unique_ptr<TfmMain> m_main;
    // TfmInji and TfmHikae are given a reference to this store, so it is kept here, where it
    // outlives the dialog owned by the test function. Another call of Make may replace it, so an
    // earlier dialog must be gone by then.
    std::unique_ptr<TIssuedFolderStore> m_issued;
    std::unique_ptr<TSlotDocumentStore> m_store;
};

void AccessibleNamesTest::init() {
    // The home is reset first, so that the main window starts from the fresh one.
    ResetHome();
    m_main = NewMainWindow();
    QVERIFY(m_main);
}

void AccessibleNamesTest::cleanup() {
    m_main->State().Document.TakeSnapshot(); // nothing to ask on close
    m_main.reset();
    // The help window is reached through a static Instance and belongs to no pointer of the test,
    // so it is ended separately.
    HelpWindow::Quit();
}

// Returns null for a name it does not know, TfmMain and HelpWindow among them; the tests handle
// those two themselves or check the result.
std::unique_ptr<QWidget> AccessibleNamesTest::Make(const QString& window) {
    TMainState& state = m_main->State();
    if (window == QStringLiteral("TfmReduce"))
        return std::make_unique<TfmReduce>(state);
    if (window == QStringLiteral("TfmFSel")) {
        // Kept in a member for the same reason as m_issued: the dialog refers to the store for as
        // long as it lives.
        m_store = std::make_unique<TSlotDocumentStore>(state.DataPath);
        return std::make_unique<TfmFSel>(
            *m_store, SelMode::Open, TFSelStart{state.DataPath, state.CurFileNo, state.CurComment});
    }
    if (window == QStringLiteral("TfmInji")) {
        m_issued = std::make_unique<TIssuedFolderStore>(state.DataPath);
        return std::make_unique<TfmInji>(state, *m_issued);
    }
    if (window == QStringLiteral("TfmInpDlg")) {
        auto dialog = std::make_unique<TfmInpDlg>();
        // This dialog gets its prompt from its caller, so the test gives it one before any name is
        // read.
        dialog->SetStatus(Sj("データファイルのコメントを入力"));
        return dialog;
    }
    if (window == QStringLiteral("TfmHikae")) {
        m_issued = std::make_unique<TIssuedFolderStore>(state.DataPath);
        return std::make_unique<TfmHikae>(*m_issued);
    }
    return nullptr;
}

void AccessibleNamesTest::everyEntryFieldHasAName_data() {
    QTest::addColumn<QString>("window");
    for (const char* window :
         {"TfmMain", "TfmReduce", "TfmFSel", "TfmInji", "TfmInpDlg", "TfmHikae", "HelpWindow"})
        QTest::newRow(window) << window;
}

void AccessibleNamesTest::everyEntryFieldHasAName() {
    QFETCH(QString, window);
    // Owns a dialog built by Make and stays empty for the other two windows, which are owned
    // elsewhere; shown points at whichever window is examined.
    std::unique_ptr<QWidget> made;
    const QWidget* shown = m_main.get();
    if (window == QStringLiteral("HelpWindow")) {
        shown = &HelpWindow::Instance();
    } else if (window != QStringLiteral("TfmMain")) {
        made = Make(window);
        shown = made.get();
    }
    // Stops a row whose window Make does not know, before the null pointer is searched.
    QVERIFY(shown);
    const QStringList nameless = Nameless(shown);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char(' '))));
}

// Each field says its column and the document's line, also after the grid
// has scrolled.
void AccessibleNamesTest::gridFieldsAreNamedByColumnAndLine() {
    ContentsPage* contents = m_main->Contents();
    MakePageControls(contents);
    // Finds the field and asks for its name afresh at each call, so the checks after the scroll
    // see the names as they are then.
    const auto name = [contents](const char* field) {
        return AccessibleName(Find<QLineEdit>(contents, field));
    };
    QCOMPARE(name("Hinmei3"), QStringLiteral("品名 3行目"));
    QCOMPARE(name("Suryo1"), QStringLiteral("数量 1行目"));
    QCOMPARE(name("Tanka9"), QStringLiteral("単価 9行目"));
    QCOMPARE(name("Kingaku2"), QStringLiteral("金額 2行目"));
    contents->ShowLines(6);
    QCOMPARE(name("Hinmei3"), QStringLiteral("品名 9行目"));
    QCOMPARE(name("Kingaku9"), QStringLiteral("金額 15行目"));
    // A field outside the grid has no line in its name, scrolled or not.
    QCOMPARE(name("Seikyu"), QStringLiteral("今回請求額"));
}

// Where a caption stands for several fields, or for none whole, each field
// says which it is.
void AccessibleNamesTest::fieldsWithoutAWholeLabelAreNamed_data() {
    // Each row gives the window to build, the object name of the field, and the full text expected
    // from the screen reader's side.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    // The caption 日付 covers the whole date, so the name adds the part this field holds.
    QTest::newRow("era year") << "TfmMain"
                              << "Date_yy"
                              << "日付 年";
    QTest::newRow("second address line") << "TfmMain"
                                         << "Atena2"
                                         << "宛名 2行目";
    QTest::newRow("total remark") << "TfmMain"
                                  << "Biko2"
                                  << "備考 合計";
    QTest::newRow("invoice offset across") << "TfmMain"
                                           << "O_skip2h"
                                           << "合計請求書の印字位置 横";
    QTest::newRow("honorific list") << "TfmMain"
                                    << "O_Keisyo"
                                    << "宛名の敬称";
    // Here the label says it whole, and the name must be just the label's text, as in the other
    // rows marked "by its".
    QTest::newRow("carry-over, by its label") << "TfmMain"
                                              << "Kuriko"
                                              << "差引繰越額";
    QTest::newRow("issued until") << "TfmHikae"
                                  << "edIssuedTo"
                                  << "発行日 まで";
    QTest::newRow("discount, by its prompt") << "TfmReduce"
                                             << "InpGaku"
                                             << "値引き額はマイナスで入力して下さい｡";
    // The half-width kana of the label are expected unchanged, as the comparison is exact.
    QTest::newRow("printer, by its label") << "TfmInji"
                                           << "edPrinter"
                                           << "ﾌﾟﾘﾝﾀｰ";
}

void AccessibleNamesTest::fieldsWithoutAWholeLabelAreNamed() {
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, name);
    // The main window already exists from init, so Make is called for the dialogs alone.
    std::unique_ptr<QWidget> made = window == QStringLiteral("TfmMain") ? nullptr : Make(window);
    const QWidget* shown = made ? made.get() : m_main.get();
    // Looked up as a plain QWidget because the rows name fields of different classes. The Latin-1
    // bytes are a temporary that lasts to the end of this statement, long enough for the call.
    auto* widget = Find<QWidget>(shown, field.toLatin1().constData());
    QVERIFY(widget);
    QCOMPARE(AccessibleName(widget), name);
}

KESTRIN_WIDGET_TEST_MAIN(AccessibleNamesTest)
#include "AccessibleNamesTest.moc"

// The customer list on the real main window's address page: a known code
// left with Tab or Enter fills the addressee and asks before replacing text,
// F4 and the 参照… button choose a customer from the list (the running
// account proposed as for a typed code), and 得意先に登録 stores the
// addressee, a second PC's change in between told and asked about.
#include "AppDriver.h"
#include "SampleMasters.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/db/SqliteConnection.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/store/AccountDatabase.h"
#include "ui/doc/ContentsPage.h"
#include "ui/masters/MasterDialog.h"
#include "ui/platform/ByteEdit.h"
#include "ui/print/Inji.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace apptest;
using namespace kestrintest;

namespace {

// Works the address page by keyboard and mouse and compares what the fields show with the customer
// record in the database. init() stores one customer and one unpaid invoice of 100,000 for it,
// then starts the window with the focus in the customer code. Tests type into whichever field has
// the focus, so the order of focus changes and keys is part of each test: leaving the code field
// is what starts the lookup. Dialog answers are scripted before the key or click that needs them,
// and stored records are read over a separate database connection.
QString ToUtf8Q(const std::string& cp932) {
    return QString::fromStdString(cp932::ToUtf8(cp932));
}

// Shown() reads the fields in this order and Listed() returns its values in the same order; the
// two lists are compared position by position, so change them together.
const char* const kAddressFields[] = {"Yubin", "Atena1", "Atena2", "Simei"};

QStringList Listed() {
    const TCustomer c = HokuseiCustomer();
    // The postal code is plain ASCII and needs no conversion; the other three are held in CP932.
    return {QString::fromStdString(c.Yubin), ToUtf8Q(c.Atena1), ToUtf8Q(c.Atena2),
            ToUtf8Q(c.Simei)};
}

} // namespace

class CustomerRoadTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup() { m_main.reset(); }

    void aKnownCodeFillsTheEmptyFields_data();
    void aKnownCodeFillsTheEmptyFields();
    void textThereIsReplacedOnlyWhenTheUserAgrees_data();
    void textThereIsReplacedOnlyWhenTheUserAgrees();
    void anUnknownCodeIsLeftAsTyped();
    void f4AndTheButtonChooseFromTheList_data();
    void f4AndTheButtonChooseFromTheList();
    void f4ElsewhereStillPrints();
    void registeringAddsANewCustomer();
    void registeringOverAListedCustomerAsksFirst();
    void anotherPcsChangeDuringTheQuestionIsToldAndAsked();

  private:
    TfmMain& Main() { return *m_main; }
    QStringList Shown() {
        QStringList texts;
        for (const char* name : kAddressFields)
            texts << Text(Main(), name);
        return texts;
    }
    // Leaves the focus in the field, so a Tab sent afterwards leaves that field. Calling it for
    // another field also moves the focus out of the present one, which for K_code sets off the
    // lookup.
    void TypeInto(const char* name, const QString& text) {
        Field(Main(), name)->setFocus(Qt::TabFocusReason);
        TypeText(Focused(), text);
    }
    std::string DatabaseFile() const {
        return (m_data + QStringLiteral("/Kestrin.db")).toStdString();
    }

    QString m_data;
    std::unique_ptr<TfmMain> m_main;
};

void CustomerRoadTest::init() {
    m_data = FreshDataDirectory();
    {
        TAccountBook book(m_data.toStdString());
        TCustomer hokusei = HokuseiCustomer();
        QCOMPARE(TDbCustomerStore(book.Connection()).Add(hokusei), MasterSave::Saved);
        // This invoice is where the 100,000 expected in Zenkai comes from.
        book.Store().RecordInvoice({"K0042", "2026-11-30", 100000, "請求明細書", "A-1"});
    }
    m_main = StartMain();
    QVERIFY(m_main);
    // Several tests type the code straight away without setting the focus, and rely on this.
    QCOMPARE(FocusedName(), QStringLiteral("K_code"));
}

void CustomerRoadTest::aKnownCodeFillsTheEmptyFields_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void CustomerRoadTest::aKnownCodeFillsTheEmptyFields() {
    QFETCH(int, key);
    ScriptedDialogs script; // no question for empty fields
    TypeText(Focused(), QStringLiteral("K0042"));
    QTest::keyClick(Focused(), Qt::Key(key));
    QCOMPARE(Shown(), Listed());
    // The document behind the page has to hold the name as well, not just the edit field.
    QCOMPARE(ToUtf8Q(Main().State().Document.Doc.Head.Simei.str()), Listed().back());
    // The name goes in as held; the honorific printed after it is the setting's.
    QCOMPARE(Find<QLabel>(&Main(), "Keisyo")->text(), QString());
    QCOMPARE(Text(Main(), "Zenkai").trimmed(), QStringLiteral("100,000"));
}

void CustomerRoadTest::textThereIsReplacedOnlyWhenTheUserAgrees_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("shown");
    const QStringList listed = Listed();
    QTest::newRow("yes") << int(ModalResult::Yes) << listed;
    // Refusing keeps just the text that was there: the address typed by hand stays, while the
    // three empty fields are still filled from the list.
    QTest::newRow("no") << int(ModalResult::No)
                        << QStringList{listed[0], QStringLiteral("東京都千代田区1-1"), listed[2],
                                       listed[3]};
}

void CustomerRoadTest::textThereIsReplacedOnlyWhenTheUserAgrees() {
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    // The address goes in first, so that the focus ends in K_code and the Tab below is what leaves
    // the code.
    TypeInto("Atena1", QStringLiteral("東京都千代田区1-1"));
    TypeInto("K_code", QStringLiteral("K0042"));
    {
        // The script ends with its block, before the empty one for the second pass is set up.
        ScriptedDialogs script({Answer(ModalResult(answer))});
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(script.AskedTexts().size(), 1);
        // The question shows the old and the new text side by side, so the user can see what would
        // be lost.
        QVERIFY2(script.AskedTexts().front().contains(
                     QStringLiteral("東京都千代田区1-1 → 大阪府大阪市北区梅田1-1-1")),
                 qPrintable(script.AskedTexts().front()));
    }
    QCOMPARE(Shown(), shown);
    // Passing through the code again without changing it asks nothing.
    ScriptedDialogs none;
    // Matters most after a refusal: the address still differs from the list, yet an unchanged code
    // is not looked up again.
    Field(Main(), "K_code")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QCOMPARE(Shown(), shown);
}

// The address is typed beforehand to show that an unknown code neither clears nor replaces it, and
// that the code itself stays too.
void CustomerRoadTest::anUnknownCodeIsLeftAsTyped() {
    TypeInto("Atena1", QStringLiteral("手書きの宛名"));
    ScriptedDialogs none;
    TypeInto("K_code", QStringLiteral("K9999"));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QCOMPARE(Text(Main(), "K_code"), QStringLiteral("K9999"));
    QCOMPARE(Shown(),
             (QStringList{QString(), QStringLiteral("手書きの宛名"), QString(), QString()}));
}

void CustomerRoadTest::f4AndTheButtonChooseFromTheList_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("F4") << true;
    QTest::newRow("参照… button") << false;
}

void CustomerRoadTest::f4AndTheButtonChooseFromTheList() {
    QFETCH(bool, byKey);
    // Just the beginning of a code: it is carried into the list's search box, where Enter picks
    // K0042, the one customer stored.
    TypeText(Focused(), QStringLiteral("K00"));
    QString searched;
    OnNextDialog<MasterDialog>([&searched](MasterDialog& dialog) {
        searched = Find<ByteEdit>(&dialog, "Search")->text();
        QTest::keyClick(Find<ByteEdit>(&dialog, "Search"), Qt::Key_Return);
    });
    if (byKey)
        QTest::keyClick(Focused(), Qt::Key_F4);
    else
        QTest::mouseClick(Find<QPushButton>(&Main(), "CustomerList"), Qt::LeftButton);
    QCOMPARE(searched, QStringLiteral("K00"));
    QCOMPARE(Text(Main(), "K_code"), QStringLiteral("K0042"));
    QCOMPARE(Shown(), Listed());
    QCOMPARE(Text(Main(), "Zenkai").trimmed(), QStringLiteral("100,000"));
    // The account has to be marked as proposed, just as after a typed code, and not merely shown
    // in the field.
    QVERIFY(Main().Contents()->AccountProposed());
    QVERIFY(Main().focusWidget());
    // The focus comes back to the code even when the button was clicked. The window's own focus
    // widget is asked, which does not depend on the window being active.
    QCOMPARE(Main().focusWidget()->objectName(), QStringLiteral("K_code"));
}

// Only in the customer code is F4 the list: elsewhere it prints 請求明細書.
void CustomerRoadTest::f4ElsewhereStillPrints() {
    bool listed = false;
    // Registered to catch the wrong dialog: if F4 opened the customer list here, the flag would be
    // set and the last check would fail.
    OnNextDialog<MasterDialog>([&listed](MasterDialog&) { listed = true; });
    bool printing = false;
    OnNextDialog<TfmInji>([&printing](TfmInji&) { printing = true; });
    Field(Main(), "Atena1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focused(), Qt::Key_F4);
    QVERIFY(printing);
    QVERIFY(!listed);
}

void CustomerRoadTest::registeringAddsANewCustomer() {
    TypeInto("K_code", QStringLiteral("N001"));
    // Typed without the hyphen; the record is expected to hold 100-0001, with the hyphen after the
    // third digit.
    TypeInto("Yubin", QStringLiteral("1000001"));
    TypeInto("Simei", QStringLiteral("新規商店"));
    {
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::mouseClick(Find<QPushButton>(&Main(), "RegisterCustomer"), Qt::LeftButton);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("得意先「N001」に登録しました。")});
    }
    // A connection of its own, opened while the window is still running, so the record is known to
    // have reached the file.
    db::TSqliteConnection database(DatabaseFile());
    const std::optional<TCustomer> stored = TDbCustomerStore(database).Get("N001");
    QVERIFY(stored);
    QCOMPARE(stored->Yubin, std::string("100-0001"));
    QCOMPARE(stored->Simei, Sj("新規商店"));
}

void CustomerRoadTest::registeringOverAListedCustomerAsksFirst() {
    TypeText(Focused(), QStringLiteral("K0042"));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    // The lookup has just filled this field with 梅田ビル3階; the new text has to replace it for the
    // question below to show 梅田ビル3階 → 新館5階.
    TypeInto("Atena2", QStringLiteral("新館5階"));
    {
        ScriptedDialogs script({Answer(ModalResult::No)});
        Main().Action("RegisterCustomer")->trigger();
        QCOMPARE(script.AskedTexts().size(), 1);
    }
    db::TSqliteConnection database(DatabaseFile());
    // After No the record still has its old text, although the page shows the new one.
    QCOMPARE(TDbCustomerStore(database).Get("K0042")->Atena2, Sj("梅田ビル3階"));
    {
        // Yes answers the question about replacing, OK the message that follows.
        ScriptedDialogs script({Answer(ModalResult::Yes), Answer(ModalResult::OK)});
        Main().Action("RegisterCustomer")->trigger();
        QCOMPARE(script.AskedTexts().size(), 2);
        QVERIFY(script.AskedTexts().front().contains(QStringLiteral("梅田ビル3階 → 新館5階")));
    }
    const TCustomer stored = *TDbCustomerStore(database).Get("K0042");
    QCOMPARE(stored.Atena2, Sj("新館5階"));
    // Keisyo and Tel are not typed in this test. Storing a record made from the address fields
    // alone would have emptied them.
    QCOMPARE(stored.Keisyo, Sj("御中")); // the rest of the record as it was
    QCOMPARE(stored.Tel, std::string("06-0000-0000"));
}

void CustomerRoadTest::anotherPcsChangeDuringTheQuestionIsToldAndAsked() {
    TypeText(Focused(), QStringLiteral("K0042"));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    TypeInto("Atena2", QStringLiteral("新館5階"));
    // Stands in for the second PC: another connection to the same database file, held open through
    // the whole exchange.
    db::TSqliteConnection otherPc(DatabaseFile());
    TDbCustomerStore other(otherPc);
    bool changed = false;
    // Yes to replacing the listed text, Yes again once the other PC's change is told, then OK to
    // the closing message.
    ScriptedDialogs script(
        {Answer(ModalResult::Yes), Answer(ModalResult::Yes), Answer(ModalResult::OK)});
    dialogscript::SetWhileShown([&] {
        // std::exchange returns the old value, so the first question finds false and makes the
        // change, and the later dialogs find true and return. A change at each dialog would make
        // the record differ again after the second Yes.
        if (std::exchange(changed, true))
            return;
        // Read afresh at that moment, so that Change() starts from the current record and is
        // accepted as Saved.
        TCustomer now = *other.Get("K0042");
        now.Tel = "06-1111-1111";
        QCOMPARE(other.Change(now), MasterSave::Saved);
    });
    Main().Action("RegisterCustomer")->trigger();
    QCOMPARE(script.AskedTexts().size(), 3);
    QVERIFY2(script.AskedTexts()[1].contains(QStringLiteral("ほかのパソコンで変更されています")),
             qPrintable(script.AskedTexts()[1]));
    // Both changes survive: the address line from this window and the telephone number from the
    // other PC. Writing back the record as read before the question would have put 06-0000-0000
    // back.
    const TCustomer stored = *other.Get("K0042");
    QCOMPARE(stored.Atena2, Sj("新館5階"));
    QCOMPARE(stored.Tel, std::string("06-1111-1111"));
}

KESTRIN_WIDGET_TEST_MAIN(CustomerRoadTest)
#include "CustomerRoadTest.moc"

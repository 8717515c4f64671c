// The customer list's dialog over a database of its own: type-ahead, adding
// with the checks, a change another PC made since the record was read, a
// customer with issued documents hidden, and a CSV file previewed before it
// is taken in and written out again.
#include "IssuedRow.h"
#include "SampleMasters.h"
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/masters/DbMasterStore.h"
#include "core/masters/MasterEditor.h"
#include "core/platform/Cp932.h"
#include "core/store/DbIssueStore.h"
#include "ui/masters/MasterDialog.h"
#include "ui/platform/ByteEdit.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kestrintest;

namespace {

// The answer to a file dialog: accepted, with the path as the chosen file.
ScriptedAnswer Path(const QString& path) {
    return ScriptedAnswer{ModalResult::OK, std::nullopt, path};
}

// A database with three customers, a second connection as another PC, and the
// dialog over the first.
struct TFixture {
    // The members below are initialised before this body runs, so the tables are already there
    // when the customers are added.
    TFixture() {
        for (TCustomer c : {SampleCustomer("K001", "ﾎｸｾｲｼｮｳｼﾞ", "株式会社北星商事"),
                            SampleCustomer("K002", "ﾔﾏﾀﾞｺｳﾑﾃﾝ", "山田工務店"),
                            SampleCustomer("A100", "ﾐﾅﾐｶｾﾞ", "有限会社　南風")})
            store.Add(c);
        // Counted as in the CSV header, 0, 5 and 4 are the code, フリガナ and the name. The code has
        // to stay first, because ListedCodes() reads column 0.
        dialog = std::make_unique<MasterDialog>(editor, QStringLiteral("得意先"),
                                                std::vector<std::size_t>{0, 5, 4});
        // Shown at once, since some tests tell by isVisible() whether a key press closed the
        // dialog.
        dialog->show();
    }

    // Finds an edit by its object name, so renaming the widgets breaks these tests. The numbers
    // used here are 0 code, 4 name, 7 telephone and 9 registration number.
    ByteEdit* Field(int index) {
        return dialog->findChild<ByteEdit*>(QStringLiteral("Field%1").arg(index));
    }
    ByteEdit* Search() { return dialog->findChild<ByteEdit*>(QStringLiteral("Search")); }
    QTableWidget* List() { return dialog->findChild<QTableWidget*>(QStringLiteral("List")); }
    // click() returns only when the button's handler has ended. A handler that asks something
    // therefore needs its ScriptedDialogs to be alive before Press() is called. A disabled button
    // ignores the click.
    void Press(const char* button) {
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    // Gives the codes from top to bottom, so comparing the result checks the order of the list as
    // well as its contents.
    QStringList ListedCodes() {
        QStringList codes;
        for (int r = 0; r < List()->rowCount(); ++r)
            codes << List()->item(r, 0)->text();
        return codes;
    }

    // The order of these members matters. They are built from the top down and destroyed in
    // reverse: the dialog goes first, then the editor and the stores, then the connections, and
    // the folder with the database last.
    TempDir dir;
    db::TSqliteConnection connection{dir.File("Kestrin.db")};
    // A member only so that the migration runs at this point: after the first connection is open,
    // and before the second connection and the stores are made. The comma expression turns the
    // call into an initialiser.
    bool migrated = (db::Migrate(connection), true);
    db::TSqliteConnection otherPc{dir.File("Kestrin.db")};
    TDbCustomerStore store{connection};
    TDbCustomerStore otherStore{otherPc};
    TMasterEditor<TCustomer> editor{store, ReadCustomerCsv, CustomerCsv};
    std::unique_ptr<MasterDialog> dialog;
};

} // namespace

// Each test builds its own TFixture, so no change to the database reaches the next test. The class
// is defined in a .cpp file, so its Q_OBJECT needs the .moc file included at the end.
class MasterDialogTest final : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function, and again for each row of a data-driven one.
    void init() { ResetHome(); }

    void typingNarrowsTheList() {
        TFixture f;
        // The list is in フリガナ order, not code order: ﾎｸｾｲ, ﾐﾅﾐ, ﾔﾏﾀﾞ gives K001, A100, K002. Tests
        // that select row 0 rely on K001 being there.
        QCOMPARE(f.ListedCodes(), (QStringList{"K001", "A100", "K002"}));
        TypeText(f.Search(), QStringLiteral("北星"));
        QCOMPARE(f.ListedCodes(), QStringList{"K001"});
        f.Search()->clear();
        // Lower case finds the upper-case codes; A100 does not match and drops out.
        TypeText(f.Search(), QStringLiteral("k00"));
        QCOMPARE(f.ListedCodes(), (QStringList{"K001", "K002"}));
    }

    // Offered for a choice, the dialog returns the record chosen: the row
    // chosen, or the first listed for Enter in the search.
    void aChoiceReturnsTheChosenCode_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::newRow("Enter in the search") << "search"
                                             << "K001";
        QTest::newRow("the 選択 button on a row") << "button"
                                                  << "K002";
        QTest::newRow("Enter on a row") << "row"
                                        << "K002";
    }

    void aChoiceReturnsTheChosenCode() {
        QFETCH(QString, how);
        QFETCH(QString, code);
        TFixture f;
        // Puts the text into the search as if typed, which leaves K001 in row 0 and K002 in row 1.
        f.dialog->OfferChoice("k00");
        QCOMPARE(f.Search()->text(), QStringLiteral("k00"));
        QCOMPARE(f.ListedCodes(), (QStringList{"K001", "K002"}));
        if (how == QLatin1String("search")) {
            QTest::keyClick(f.Search(), Qt::Key_Return);
        } else if (how == QLatin1String("button")) {
            // The second row is taken on purpose: a dialog that returned the first listed record
            // whatever was selected would fail here.
            f.List()->selectRow(1);
            f.Press("Choose");
        } else {
            f.List()->setFocus();
            f.List()->setCurrentCell(1, 0);
            QTest::keyClick(f.List(), Qt::Key_Return);
        }
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.dialog->ChosenCode(), std::optional<std::string>(code.toStdString()));
    }

    void withoutAChoiceNothingIsChosen() {
        TFixture f;
        // The button exists only after OfferChoice(), so a dialog opened just for editing has
        // none.
        QVERIFY(!f.dialog->findChild<QPushButton*>(QStringLiteral("Choose")));
        TypeText(f.Search(), QStringLiteral("k00"));
        // Enter in a dialog can set off a default button. Here it must neither close the dialog
        // nor choose the first row.
        QTest::keyClick(f.Search(), Qt::Key_Return);
        QVERIFY(f.dialog->isVisible());
        QVERIFY(!f.dialog->ChosenCode());
        // A choice with nothing listed chooses nothing.
        TFixture empty;
        // No sample customer matches ZZZ, so Enter has no first row to take and the dialog stays
        // open.
        empty.dialog->OfferChoice("ZZZ");
        QTest::keyClick(empty.Search(), Qt::Key_Return);
        QVERIFY(empty.dialog->isVisible());
        QVERIFY(!empty.dialog->ChosenCode());
    }

    void aNewCustomerIsCheckedAndAdded() {
        TFixture f;
        f.Press("New");
        TypeText(f.Field(0), QStringLiteral("K010"));
        TypeText(f.Field(4), QStringLiteral("テスト商店"));
        TypeText(f.Field(9), QStringLiteral("T123"));
        {
            // The script covers just this one Save. The wrong form of T123 gives a single message,
            // and the record is not stored.
            ScriptedDialogs script({Answer(ModalResult::OK)});
            f.Press("Save");
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY(script.AskedTexts().front().contains(QStringLiteral("登録番号")));
        }
        QVERIFY(!f.store.Get("K010"));
        // Only the refused field is emptied. The code and name typed before are still in the
        // dialog, and a customer without a registration number is accepted.
        f.Field(9)->clear();
        f.Press("Save");
        QCOMPARE(f.store.Get("K010")->Simei, Sj("テスト商店"));
        // The code field takes no more than the document's 8 bytes.
        f.Press("New");
        // Nine characters are typed and the ninth is dropped, which leaves K1234567.
        TypeText(f.Field(0), QStringLiteral("K12345678"));
        QCOMPARE(f.Field(0)->text(), QStringLiteral("K1234567"));
    }

    // As on the options page: kept only when the user says so.
    void aCheckDigitThatDisagreesIsAskedAbout() {
        TFixture f;
        f.Press("New");
        TypeText(f.Field(0), QStringLiteral("K011"));
        // The form is right, a T and 13 digits, but the check digit does not fit, so this leads to
        // a question and not to the plain refusal that T123 gets.
        TypeText(f.Field(9), QStringLiteral("T1234567890123"));
        {
            ScriptedDialogs script({Answer(ModalResult::No)});
            f.Press("Save");
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY(script.AskedTexts().front().contains(QStringLiteral("チェックデジット")));
        }
        QVERIFY(!f.store.Get("K011"));
        {
            // After No the typed values are still in the fields, so Save can be pressed again
            // without filling them in.
            ScriptedDialogs script({Answer(ModalResult::Yes)});
            f.Press("Save");
        }
        QCOMPARE(f.store.Get("K011")->Tourokuno, "T1234567890123");
    }

    // The second PC is told and asked: No shows the other's change, Yes stores over it.
    void aChangeByAnotherPcIsAskedAbout() {
        TFixture f;
        f.List()->selectRow(0);
        QCOMPARE(f.Field(0)->text(), QStringLiteral("K001"));
        // The code of a stored customer cannot be edited, unlike that of a new one.
        QVERIFY(f.Field(0)->isReadOnly());
        TCustomer there = *f.otherStore.Get("K001");
        there.Tel = "06-0000-0000";
        // This save comes after the dialog has read K001, so what the dialog holds is now out of
        // date.
        QCOMPARE(f.otherStore.Change(there), MasterSave::Saved);
        f.Field(7)->setText(QStringLiteral("06-1111-1111"));
        {
            ScriptedDialogs script({Answer(ModalResult::No)});
            f.Press("Save");
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY(script.AskedTexts().front().contains(QStringLiteral("ほかのパソコンで変更")));
        }
        // No drops the user's 06-1111-1111 and loads the stored number into the field.
        QCOMPARE(f.Field(7)->text(), QStringLiteral("06-0000-0000"));
        QCOMPARE(f.store.Get("K001")->Tel, "06-0000-0000");
        // Read again so that the second change starts from the record as it now stands. It makes
        // the dialog's copy, reloaded by No, out of date once more.
        there = *f.otherStore.Get("K001");
        there.Tel = "06-2222-2222";
        f.otherStore.Change(there);
        f.Field(7)->setText(QStringLiteral("06-1111-1111"));
        {
            ScriptedDialogs script({Answer(ModalResult::Yes)});
            f.Press("Save");
        }
        QCOMPARE(f.store.Get("K001")->Tel, "06-1111-1111");
    }

    void aCustomerWithIssuedDocumentsIsHidden() {
        TFixture f;
        TDbIssueStore issued(f.connection, "Kestrin.db");
        TIssueRow row = SampleIssuedRow("A-1");
        // Ties the issued document to K001, which makes Delete hide that customer.
        row.K_code = "K001";
        issued.Append(row, "%PDF-1.4");
        f.List()->selectRow(0);
        // Two answers: Yes to the question whether to delete, then OK to the message that the
        // record was kept.
        ScriptedDialogs script({Answer(ModalResult::Yes), Answer(ModalResult::OK)});
        f.Press("Delete");
        QCOMPARE(script.AskedTexts().size(), 2);
        QVERIFY(script.AskedTexts()[1].contains(QStringLiteral("記録は残しました")));
        QCOMPARE(f.ListedCodes(), (QStringList{"A100", "K002"}));
    }

    // The preview names each bad row; only Yes takes in the good ones.
    void anImportIsPreviewedAndAnExportReadsBack() {
        TFixture f;
        const QString file = HomeDir() + QStringLiteral("/customers.csv");
        {
            // The block ends the life of the QFile, which closes it, so the whole text is on disk
            // before Import reads it.
            QFile csv(file);
            QVERIFY(csv.open(QIODevice::WriteOnly));
            csv.write(QStringLiteral("得意先コード,氏名,締日\r\nB001,青空商会,末\r\nB002,,40\r\n"
                                     "B003,緑商店,10\r\n")
                          .toUtf8());
        }
        {
            ScriptedDialogs script({Path(file), Answer(ModalResult::No)});
            f.Press("Import");
            const QString preview = script.AskedTexts().at(1);
            QVERIFY2(preview.contains(QStringLiteral("3 行目: 締日")), qPrintable(preview));
            QVERIFY2(preview.contains(QStringLiteral("取り込める行: 2 件")), qPrintable(preview));
        }
        QVERIFY(!f.store.Get("B001"));
        {
            // A third answer is needed this time, for the message that follows once the rows are
            // taken in.
            ScriptedDialogs script({Path(file), Answer(ModalResult::Yes), Answer(ModalResult::OK)});
            f.Press("Import");
        }
        QCOMPARE(f.store.Get("B001")->ClosingDay, kClosingMonthEnd);
        // The bad row is left out without holding back the good rows before and after it.
        QVERIFY(!f.store.Get("B002"));
        QVERIFY(f.ListedCodes().contains(QStringLiteral("B003")));

        const QString exported = HomeDir() + QStringLiteral("/out.csv");
        {
            ScriptedDialogs script({Path(exported)});
            f.Press("Export");
        }
        QFile out(exported);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const TCsvRead<TCustomer> read = ReadCustomerCsv(out.readAll().toStdString());
        QVERIFY(read.Good());
        // An empty search matches everyone, and 100 is well above the five customers stored by
        // now. The comparison below also needs the export to be in this order.
        std::vector<TCustomer> stored = f.store.Search("", 100);
        // The file has no column for ChangeCount, so records read from it have 0, and the stored
        // ones are set to match.
        for (TCustomer& c : stored)
            c.ChangeCount = 0;
        QVERIFY(read.Records() == stored);
    }
};

KESTRIN_WIDGET_TEST_MAIN(MasterDialogTest)
#include "MasterDialogTest.moc"

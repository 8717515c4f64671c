// Japanese typed through a real input method (fcitx5 with Mozc) into the real
// main window: what the method commits reaches the fields whole or cut on a
// character boundary, number fields take plain digits with the method on, and
// the items under a 品名 field are offered for committed text only.
#include "LiveDriver.h"

#include "../doc/EntryDriver.h"
#include "../doc/ItemDriver.h"

#include "core/platform/Cp932.h"

#include <QTabWidget>
#include <QTest>

using namespace kestrintest;

namespace {

std::optional<QString> Remote(const QStringList& arguments = {}) {
    return livetest::Run(QStringLiteral("fcitx5-remote"), arguments);
}

// Turns the method on for the focused field and waits until Mozc is the one
// in use (fcitx5-remote: 2 means active); on a fresh machine Mozc's first
// start takes a few seconds.
bool TurnMozcOn() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        Remote({QStringLiteral("-o")});
        QTest::qWait(100);
        if (Remote() == QStringLiteral("2") &&
            Remote({QStringLiteral("-n")}) == QStringLiteral("mozc"))
            return true;
    }
    return false;
}

} // namespace

class InputMethodTest final : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup() { m_main.reset(); }

    void romajiCommittedInAnAddresseeLandsWhole();
    void quantityTakesPlainDigitsWithTheMethodStillOn();
    void numberFieldsTakePlainDigitsWithTheMethodStillOn_data();
    void numberFieldsTakePlainDigitsWithTheMethodStillOn();
    void conversionLongerThanTheBytesLeftKeepsWhatFits_data();
    void conversionLongerThanTheBytesLeftKeepsWhatFits();
    void kanaItemNameOffersItsItemsOnlyOnceCommitted();

  private:
    TfmMain& Main() { return *m_main; }
    const THeadRec& Head() { return m_main->State().Document.Doc.Head; }
    // A field of the main window, made if its page was not shown yet.
    ByteEdit* Field(const QString& name) { return Find<ByteEdit>(m_main.get(), qPrintable(name)); }
    // Brings the page of a field to the front, gives the field the focus and
    // waits until the input method follows it.
    void EnterField(const QString& name);

    std::unique_ptr<TfmMain> m_main;
};

void InputMethodTest::initTestCase() {
    if (!livetest::OnXDisplay())
        QSKIP("needs an X display");
    if (qgetenv("QT_IM_MODULE") != "fcitx" || !Remote()) {
        std::fprintf(stderr, "SKIPPED: fcitx5 is not running for this program\n");
        livetest::TierMissing() = true;
        QSKIP("needs fcitx5");
    }
}

void InputMethodTest::init() {
    ResetHome();
    m_main = entrytest::OpenMain();
    QVERIFY(m_main);
}

void InputMethodTest::EnterField(const QString& name) {
    ByteEdit* field = Field(name);
    QVERIFY(field);
    QTabWidget* pages = Main().PageCtrl();
    for (QWidget* widget = field; widget; widget = widget->parentWidget())
        if (const int index = pages->indexOf(widget); index >= 0)
            pages->setCurrentIndex(index);
    QVERIFY(FocusStepDone(Main())); // the page's own first focus comes before ours
    field->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(entrytest::FocusedName(), name);
}

void InputMethodTest::romajiCommittedInAnAddresseeLandsWhole() {
    ScriptedDialogs none;
    EnterField("Atena1");
    QVERIFY2(TurnMozcOn(), "Mozc could not be turned on");
    QVERIFY(livetest::TypeKeys(QStringLiteral("kyouto")));
    QVERIFY(livetest::Keys({QStringLiteral("Return")}));
    QTRY_COMPARE(Field(QStringLiteral("Atena1"))->text(), QStringLiteral("きょうと"));
    QVERIFY(livetest::Keys({QStringLiteral("Tab")}));
    QTRY_VERIFY(entrytest::FocusedName() != QStringLiteral("Atena1"));
    QCOMPARE(Head().Atena1.str(), std::string("\x82\xab\x82\xe5\x82\xa4\x82\xc6"));
    QCOMPARE(none.Asked().size(), std::size_t(0));
}

void InputMethodTest::quantityTakesPlainDigitsWithTheMethodStillOn() {
    ScriptedDialogs none;
    EnterField("Hinmei1");
    QVERIFY2(TurnMozcOn(), "Mozc could not be turned on");
    QVERIFY(livetest::Keys({QStringLiteral("Return")})); // to the quantity, Mozc still on
    QTRY_COMPARE(entrytest::FocusedName(), QStringLiteral("Suryo1"));
    QVERIFY(livetest::TypeKeys(QStringLiteral("12")));
    QTRY_COMPARE(Field(QStringLiteral("Suryo1"))->text(), QStringLiteral("12"));
    QVERIFY(livetest::Keys({QStringLiteral("Return")}));
    QTRY_COMPARE(entrytest::FocusedName(), QStringLiteral("Tanka1"));
    QCOMPARE(m_main->State().Document.Doc.Lines[0].Suryo, 12);
    QCOMPARE(none.AskedTexts(), QStringList());
}

void InputMethodTest::numberFieldsTakePlainDigitsWithTheMethodStillOn_data() {
    QTest::addColumn<QString>("before"); // a field of the same page that takes Japanese
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("digits");
    QTest::newRow("postal code") << "Atena1"
                                 << "Yubin"
                                 << "100-0001";
    QTest::newRow("month") << "Atena1"
                           << "Date_mm"
                           << "12";
    QTest::newRow("tax rate") << "O_meisyo"
                              << "O_syohi"
                              << "8";
    QTest::newRow("print offset") << "O_meisyo"
                                  << "O_skip1v"
                                  << "5";
}

void InputMethodTest::numberFieldsTakePlainDigitsWithTheMethodStillOn() {
    QFETCH(QString, before);
    QFETCH(QString, field);
    QFETCH(QString, digits);
    ScriptedDialogs none;
    EnterField(before);
    QVERIFY2(TurnMozcOn(), "Mozc could not be turned on");
    EnterField(field);
    Field(field)->clear();
    QVERIFY(livetest::TypeKeys(digits));
    QTRY_COMPARE(Field(field)->text(), digits);
    QCOMPARE(Field(field)->Bytes(), digits.toStdString());
    QCOMPARE(none.AskedTexts(), QStringList());
}

void InputMethodTest::conversionLongerThanTheBytesLeftKeepsWhatFits_data() {
    QTest::addColumn<int>("filled");   // bytes of the field's 32 already typed
    QTest::addColumn<int>("selected"); // of them, selected at the end
    QTest::addColumn<QString>("romaji");
    QTest::addColumn<QStringList>("keys"); // that convert and commit
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QByteArray>("keptBytes");
    QTest::newRow("kana") << 30 << 0 << "tatitu" << QStringList{QStringLiteral("Return")} << "た"
                          << QByteArray("\x82\xbd");
    QTest::newRow("kanji") << 30 << 0 << "toukyou"
                           << QStringList{QStringLiteral("space"), QStringLiteral("Return")} << "東"
                           << QByteArray("\x93\x8c");
    QTest::newRow("over a selection")
        << 32 << 2 << "tatitu" << QStringList{QStringLiteral("Return")} << "た"
        << QByteArray("\x82\xbd");
}

void InputMethodTest::conversionLongerThanTheBytesLeftKeepsWhatFits() {
    QFETCH(int, filled);
    QFETCH(int, selected);
    QFETCH(QString, romaji);
    QFETCH(QStringList, keys);
    QFETCH(QString, kept);
    QFETCH(QByteArray, keptBytes);
    ScriptedDialogs none;
    EnterField("Atena1");
    ByteEdit* field = Field(QStringLiteral("Atena1"));
    entrytest::Type(QString(filled, QLatin1Char('a')));
    field->setSelection(filled - selected, selected);
    QVERIFY2(TurnMozcOn(), "Mozc could not be turned on");
    QVERIFY(livetest::TypeKeys(romaji));
    QVERIFY(livetest::Keys(keys));
    const std::string left(static_cast<std::size_t>(filled - selected), 'a');
    QTRY_COMPARE(field->text(), QString::fromLatin1(left.c_str()) + kept);
    QCOMPARE(field->Bytes(), left + keptBytes.toStdString());
    QCOMPARE(none.AskedTexts(), QStringList());
}

void InputMethodTest::kanaItemNameOffersItsItemsOnlyOnceCommitted() {
    using namespace itemtest;
    ScriptedDialogs none;
    QVERIFY(MakeDataDirectory());
    QVERIFY(AddItems(Main(), {SampleItem("T100", "ｵﾁｬ", "おちゃ 500ml", 98, true),
                              SampleItem("T200", "ｵﾁｬﾂﾞｹ", "おちゃづけ", 150, true),
                              SampleItem("K300", "ｶｼ", "かし", 200, false)}));
    const QString tea = QStringLiteral("おちゃ 500ml  [T100]  98円 軽");
    const QString chazuke = QStringLiteral("おちゃづけ  [T200]  150円 軽");
    EnterField("Hinmei1");
    QVERIFY2(TurnMozcOn(), "Mozc could not be turned on");

    QVERIFY(livetest::TypeKeys(QStringLiteral("o"))); // お, composing
    WaitPastTheLookup();
    QVERIFY(!ChoicesShown(Main()));
    QVERIFY(livetest::Keys({QStringLiteral("Return")})); // committed
    QTRY_COMPARE(ChoiceTexts(Main()), (QStringList{tea, chazuke}));

    QVERIFY(livetest::TypeKeys(QStringLiteral("tyaduke"))); // ちゃづけ after it, composing
    QTRY_VERIFY(!ChoicesShown(Main()));
    WaitPastTheLookup();
    QVERIFY(!ChoicesShown(Main()));
    QCOMPARE(Field(QStringLiteral("Hinmei1"))->text(), QStringLiteral("お"));
    QVERIFY(livetest::Keys({QStringLiteral("Return")}));
    QTRY_COMPARE(ChoiceTexts(Main()), QStringList{chazuke});

    QVERIFY(livetest::Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE(entrytest::FocusedName(), QStringLiteral("Suryo1"));
    const TLineRec& line = m_main->State().Document.Doc.Lines[0];
    QCOMPARE(line.Hinmei.str(), Sj("おちゃづけ"));
    QCOMPARE(line.Tanka, 150);
    QVERIFY(line.Keigen);
    QCOMPARE(none.AskedTexts(), QStringList());
}

KESTRIN_LIVE_TEST_MAIN(InputMethodTest)
#include "InputMethodTest.moc"

// The Qt side of the platform layer: byte-limited edits, code page 932 at the
// widget boundary, focus leaving, and message boxes.
#include "WidgetTestSupport.h"

#include "platform/Cp932.h"
#include "platform/widgets/ByteEdit.h"
#include "platform/widgets/FocusTracker.h"
#include "platform/widgets/HelpWindow.h"
#include "platform/widgets/QtText.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace kestrintest;

class PlatformWidgetsTest final : public QObject {
    Q_OBJECT

  private slots:
    void typingStopsAtTheByteLimit_data();
    void typingStopsAtTheByteLimit();
    void characterOutsideCodePage932IsRefused();
    void yenSignAndBackslashStoreAsByte5C();
    void combiningSoundMarkIsComposedBeforeEncoding();
    void setBytesShowsALongerTextWhole();
    void inputMethodModes();
    void leavingRunsOnlyForFocusWithinTheWindow();
    void messageBoxesHaveJapaneseButtons();
    void scriptRecordsAndAnswers();
    void helpKeywordReading_data();
    void helpKeywordReading();
    void helpContentsFollowTheBook();
    void helpKeywordsInReadingOrder();
};

void PlatformWidgetsTest::typingStopsAtTheByteLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ascii") << 4 << "123456" << "1234";
    QTest::newRow("full-width") << 4 << "あいう" << "あい";
    QTest::newRow("odd limit leaves no half") << 5 << "あいう" << "あい";
    QTest::newRow("mixed") << 5 << "aあいb" << "aあい";
    QTest::newRow("half-width kana one byte") << 3 << "ｱｲｳｴ" << "ｱｲｳ";
}

void PlatformWidgetsTest::typingStopsAtTheByteLimit()
{
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QWidget window;
    ByteEdit edit("Field", 0, limit, ImeMode::Open, &window);
    window.show();
    edit.setFocus();
    TypeText(&edit, typed);
    QCOMPARE(edit.text(), kept);
    QCOMPARE(static_cast<int>(edit.Bytes().size()) <= limit, true);
}

void PlatformWidgetsTest::characterOutsideCodePage932IsRefused()
{
    QWidget window;
    ByteEdit edit("Field", 0, 40, ImeMode::Open, &window);
    window.show();
    edit.setFocus();
    TypeText(&edit, QStringLiteral("山"));
    TypeText(&edit, QStringLiteral("\U0001F600")); // an emoji
    TypeText(&edit, QStringLiteral("\U00020BB7")); // 𠮷
    TypeText(&edit, QStringLiteral("田"));
    QCOMPARE(edit.text(), QStringLiteral("山田"));
    QCOMPARE(edit.Bytes(), Sj("山田"));
}

void PlatformWidgetsTest::yenSignAndBackslashStoreAsByte5C()
{
    QWidget window;
    ByteEdit edit("Field", 0, 10, ImeMode::Closed, &window);
    window.show();
    edit.setFocus();
    TypeText(&edit, QStringLiteral("\\1¥2"));
    QCOMPARE(edit.Bytes(), std::string("\x5C" "1\x5C" "2"));
    edit.SetBytes("\x5C" "500");
    QCOMPARE(edit.text(), QStringLiteral("¥500"));
}

void PlatformWidgetsTest::combiningSoundMarkIsComposedBeforeEncoding()
{
    QCOMPARE(FromQt(QStringLiteral("か\u3099")), std::optional<std::string>(Sj("が")));
    QCOMPARE(Cp932Length(QStringLiteral("か\u3099")), 2);
    QCOMPARE(Cp932Length(QStringLiteral("\U0001F600")), -1);
}

void PlatformWidgetsTest::setBytesShowsALongerTextWhole()
{
    ByteEdit edit("Suryo1", 202, 4, ImeMode::Disabled);
    edit.SetBytes("1,234");
    QCOMPARE(edit.text(), QStringLiteral("1,234"));
    QCOMPARE(edit.Tag(), 202);
    QCOMPARE(edit.objectName(), QStringLiteral("Suryo1"));
}

void PlatformWidgetsTest::inputMethodModes()
{
    ByteEdit open("A", 0, 8, ImeMode::Open);
    ByteEdit closed("B", 0, 8, ImeMode::Closed);
    ByteEdit disabled("C", 0, 8, ImeMode::Disabled);
    QVERIFY(open.testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!open.inputMethodHints().testFlag(Qt::ImhPreferLatin));
    QVERIFY(closed.testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(closed.inputMethodHints().testFlag(Qt::ImhPreferLatin));
    QVERIFY(!disabled.testAttribute(Qt::WA_InputMethodEnabled));
}

void PlatformWidgetsTest::leavingRunsOnlyForFocusWithinTheWindow()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new ByteEdit("First", 1, 8, ImeMode::Closed);
    auto* second = new ByteEdit("Second", 2, 8, ImeMode::Closed);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    int left = 0;
    int entered = 0;
    focustracker::OnLeave(first, [&left] { ++left; });
    focustracker::OnEnter(second, [&entered] { ++entered; });
    first->setFocus();
    QCOMPARE(left, 0);

    // Another window taking the focus is not leaving; coming back is not either.
    QDialog other;
    auto* otherEdit = new ByteEdit("Other", 0, 8, ImeMode::Closed, &other);
    other.show();
    QApplication::setActiveWindow(&other);
    otherEdit->setFocus();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QCOMPARE(left, 0);
    QCOMPARE(entered, 0);

    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QCOMPARE(left, 1);
    QCOMPARE(entered, 1);
}

void PlatformWidgetsTest::messageBoxesHaveJapaneseButtons()
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        box->buttons().first()->click();
    });
    const ModalResult result =
        ShowMessage(Sj("データが変更されています。保存しますか？"), MsgIcon::Warning,
                    MsgButtons::YesNoCancel);
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts.contains(QStringLiteral("はい(&Y)")));
    QVERIFY(texts.contains(QStringLiteral("いいえ(&N)")));
    QVERIFY(texts.contains(QStringLiteral("キャンセル")));
    QVERIFY(result == ModalResult::Yes || result == ModalResult::No ||
            result == ModalResult::Cancel);
}

void PlatformWidgetsTest::scriptRecordsAndAnswers()
{
    ScriptedDialogs dialogs({Answer(ModalResult::Retry), Typed(QStringLiteral("見積"))});
    QCOMPARE(ShowMessage(Sj("書込み禁止エラーです"), MsgIcon::Error, MsgButtons::RetryCancel),
             ModalResult::Retry);
    QCOMPARE(InputQuery(Sj("データファイルの保存"), "", ""), std::optional<std::string>(Sj("見積")));
    QCOMPARE(dialogs.AskedTexts(),
             (QStringList{QStringLiteral("書込み禁止エラーです"), QStringLiteral("データファイルの保存")}));
    QCOMPARE(dialogs.Asked().front().buttons, MsgButtons::RetryCancel);
    QCOMPARE(dialogscript::Remaining(), std::size_t{0});
}

void PlatformWidgetsTest::helpKeywordReading_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("reading");
    QTest::newRow("kanji with reading") << "目次（もくじ）" << "目次" << "もくじ";
    QTest::newRow("blanks around") << " 値引き（ねびき） " << "値引き" << "ねびき";
    QTest::newRow("katakana reads as hiragana") << "コピー" << "コピー" << "こぴー";
    QTest::newRow("half-width katakana") << "ｺﾋﾟｰ" << "ｺﾋﾟｰ" << "こぴー";
    QTest::newRow("latin") << "F11" << "F11" << "F11";
}

void PlatformWidgetsTest::helpKeywordReading()
{
    QFETCH(QString, entry);
    QFETCH(QString, word);
    QFETCH(QString, reading);
    const HelpKeyword keyword = ParseHelpKeyword(entry);
    QCOMPARE(keyword.word, word);
    QCOMPARE(keyword.reading, reading);
}

void PlatformWidgetsTest::helpContentsFollowTheBook()
{
    const QStringList topics = HelpWindow::Instance().Topics();
    HelpWindow::Quit();
    QCOMPARE(topics, (QStringList{"目次", "メイン画面の使い方", "宛名情報の入力", "内容入力",
                                  "データファイルの保存と読込", "内容編集",
                                  "値引き額／調整額の入力", "帳票の印字", "オプション画面",
                                  "ヘルプの使い方"}));
}

void PlatformWidgetsTest::helpKeywordsInReadingOrder()
{
    const QStringList words = HelpWindow::Instance().Keywords();
    HelpWindow::Quit();
    // Each keyword comes before the next in あいうえお順 of its reading; a
    // voiced kana sorts with its plain one (げんごう before けんさく).
    const QStringList order{"宛名", "移動",  "印字",  "上書き", "オプション", "金額", "敬称",
                            "元号", "検索",  "コピー", "消費税", "消費税率",   "値引き",
                            "目次", "読込", "率計算"};
    qsizetype last = -1;
    for (const QString& word : order) {
        const qsizetype at = words.indexOf(word);
        QVERIFY2(at > last, qPrintable(word + QStringLiteral(" out of order in ") +
                                       words.join(QLatin1Char(','))));
        last = at;
    }
}

KESTRIN_WIDGET_TEST_MAIN(PlatformWidgetsTest)
#include "PlatformWidgetsTest.moc"

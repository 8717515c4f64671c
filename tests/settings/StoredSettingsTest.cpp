// The settings read without the options page hold what the page holds after
// loading the same file: hand-written files, a full one, odd numbers and form
// types out of their lists.
#include "WidgetTestSupport.h"

#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/settings/StoredSettings.h"
#include "ui/platform/QtText.h"
#include "ui/settings/OptionsPage.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <deque>

using namespace kestrintest;

namespace {

// A fixture that cannot be opened gives empty text, just like the "first start" row. That input
// brings up one box, while both fixture rows expect 0, so a missing file shows up as a wrong
// count.
QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(KESTRIN_FIXTURES_DIR "/settings/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QCOMPARE returns from this helper alone. The caller goes on to its next comparison,
// with the test already marked as failed.
void CompareCompany(const TCompanyInfo& stored, const TCompanyInfo& page) {
    QCOMPARE(stored.Meisyo.str(), page.Meisyo.str());
    QCOMPARE(stored.Adrs1.str(), page.Adrs1.str());
    QCOMPARE(stored.Adrs2.str(), page.Adrs2.str());
    QCOMPARE(stored.Telno.str(), page.Telno.str());
    QCOMPARE(stored.Furi1.str(), page.Furi1.str());
    QCOMPARE(stored.Furi2.str(), page.Furi2.str());
    QCOMPARE(stored.Tourokuno.str(), page.Tourokuno.str());
}

} // namespace

// Qt Test finds the private slots by name: the slot ending in _data supplies the rows, and init
// runs again before each of them. Q_OBJECT in a .cpp file needs its moc output included below the
// class.
class StoredSettingsTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() { ResetHome(); }

    void holdsWhatThePageHolds_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("boxes"); // message boxes the page shows while loading
        QTest::newRow("hand written") << Fixture("hand_written.ini") << 0;
        QTest::newRow("full") << Fixture("filled_page.ini") << 0;
        QTest::newRow("first start") << QByteArray() << 1;
        // Odd but readable numbers such as -1, 05 or 1.26 raise no box, and neither does the short
        // Tourokuno of Option2. Meisyo is set to keep the company name warning out of the count.
        QTest::newRow("odd values")
            << QByteArray("[Option]\r\nMeisyo=X\r\nMeisai=7\r\nGoukei=-1\r\nHasu=5\r\n"
                          "PrnPos=2\r\nSkip1v=1.26\r\nSkip22=-0.04\r\nSyohi2=05\r\n"
                          "Tourokuno=t7123456789012\r\nHikae=0\r\n[Option2]\r\nTourokuno=T123\r\n")
            << 0;
        QTest::newRow("parts wrap") << QByteArray("[Option]\r\nMeisyo=X\r\nPrnPos=3\r\n") << 0;
        // Four values are no numbers: yes, x, 2- and 1-2. Goukei=3 is one, and the missing Meisyo
        // adds the name warning, so 4 + 1 = 5.
        QTest::newRow("no numbers")
            << QByteArray("[ExeMode]\r\nTabNote=yes\r\n[Option]\r\nSyohi=x\r\nMeisai=2-\r\n"
                          "Goukei=3\r\nSkip21=1-2\r\n")
            << 5;
        // The seven values besides Meisyo are all unreadable, and the name is set, so 7 + 0 = 7.
        QTest::newRow("no numbers, every kind")
            << QByteArray("[ExeMode]\r\nK_code=-\r\n[Option]\r\nMeisyo=X\r\nHikae=a\r\n"
                          "Hasu=b\r\nSyohi2=c\r\nPrnPos=d\r\nSkip1h=1-2\r\nSyohi=f\r\n")
            << 7;
    }

    void holdsWhatThePageHolds() {
        QFETCH(QByteArray, ini);
        QFETCH(int, boxes);
        // Opening a file for writing does not create its folder.
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        QFile file(SettingsFile());
        // Without QIODevice::Text the \r\n line ends reach the disk as the row gives them.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();

        TMainState state;
        QWidget window;
        // The window owns the page and deletes it. state is declared before window, so it outlives
        // the page that was given it.
        auto* page = new OptionsPage(
            state, [](int) { return false; }, &window);
        QStringList shown;
        {
            // The scripted answers last only for this block, so reading the stored settings below
            // runs without them. shown is declared outside to keep the texts.
            ScriptedDialogs dialogs(std::deque<ScriptedAnswer>(static_cast<std::size_t>(boxes),
                                                               Answer(ModalResult::OK)));
            page->LoadOptions();
            shown = dialogs.AskedTexts();
        }
        QStringList reports;
        const TStoredSettings stored =
            ReadStoredSettings(TIniFile(SettingsFilePath()),
                               [&reports](const std::string& text) { reports << ToQt(text); });

        // The same reports in the same order; the page also warns once when
        // no company name is set.
        QCOMPARE(shown.size(), boxes);
        // The name warning has to be the last box for this to work. With "no numbers", 5 texts
        // become the 4 that the reader reports; with "first start", 1 becomes none.
        if (state.Options.Company1.Meisyo.empty()) {
            shown.removeLast();
        }
        QCOMPARE(reports, shown);
        const TOptionRec& o = stored.Options;
        const TOptionRec& p = state.Options;
        CompareCompany(o.Company1, p.Company1);
        CompareCompany(o.Company2, p.Company2);
        QCOMPARE(o.Syohi, p.Syohi);
        QCOMPARE(o.Syohi2, p.Syohi2);
        QCOMPARE(o.Hasu, p.Hasu);
        QCOMPARE(o.Gengo.str(), p.Gengo.str());
        QCOMPARE(o.Keisyo.str(), p.Keisyo.str());
        QCOMPARE(o.Skip1v, p.Skip1v);
        QCOMPARE(o.Skip1h, p.Skip1h);
        QCOMPARE(o.Skip21, p.Skip21);
        QCOMPARE(o.Skip22, p.Skip22);
        QCOMPARE(o.Meisai, p.Meisai);
        QCOMPARE(o.Goukei, p.Goukei);
        QCOMPARE(o.PrnPos, p.PrnPos);
        QCOMPARE(o.Info1.str(), p.Info1.str());
        QCOMPARE(o.Info2.str(), p.Info2.str());
        QCOMPARE(o.Hikae, p.Hikae);
        QCOMPARE(stored.Run.Reduce, state.Run.Reduce);
        QCOMPARE(stored.Run.OW_Check, state.Run.OW_Check);
        QCOMPARE(stored.Run.TabNote, state.Run.TabNote);
        QCOMPARE(stored.Run.K_code, state.Run.K_code);
        QCOMPARE(stored.DataPath, state.DataPath);
    }
};

KESTRIN_WIDGET_TEST_MAIN(StoredSettingsTest)
#include "StoredSettingsTest.moc"

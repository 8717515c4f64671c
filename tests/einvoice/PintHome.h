// The private home of a `kestrin --pint` run: settings of a registered
// issuer (or none) and a document in slot 001 of ~/data.
#pragma once

#include "PintDocuments.h"
#include "TestLines.h"
#include "WidgetTestSupport.h"

#include "core/files/DataFile.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/store/AccountDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace pinthome {

inline QString DataDir() {
    return kestrintest::HomeDir() + QStringLiteral("/data");
}

inline QByteArray Cp932(const char* utf8) {
    return QByteArray::fromStdString(Sj(utf8));
}

// Settings at 10 % and 8 % with the registration number given (none when empty).
inline void WriteSettings(const QByteArray& tourokuno) {
    QDir().mkpath(QFileInfo(kestrintest::SettingsFile()).path());
    QFile ini(kestrintest::SettingsFile());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Option]\r\nMeisyo=" + Cp932("北星工業株式会社") +
              "\r\nAdrs1=" + Cp932("東京都港区芝公園4-2-8") +
              "\r\nSyohi=10\r\nSyohi2=8\r\nGengo=" + Cp932("令和") + "\r\nTourokuno=" + tourokuno +
              "\r\nDrive=" + QFile::encodeName(DataDir()) + "\r\n");
}

inline void WriteSlot(const char* slot, const TDocument& doc) {
    QDir().mkpath(DataDir());
    QCOMPARE(QString::fromStdString(
                 datafile::WriteDataFile(doc, QFile::encodeName(DataDir()).toStdString(), slot)),
             QString());
}

// A document of both rates with a discount, an adjustment and a carry-over.
inline TDocument MixedDocument() {
    PintCase c = BaseCase("mixed");
    auto& lines = c.document.Doc.Lines;
    lines[0] = Line(Sj("ボールペン"), 10, 120, 1200);
    lines[1] = Line(Sj("お茶"), 5, 300, 1500);
    lines[1].Keigen = true;
    lines[2] = Line(Sj("値　引　き"), 0, 0, -100);
    c.document.Adjust = -7;
    c.document.Doc.Head.Zenkai = "30000";
    c.document.Doc.Head.Nyukin = "25000";
    return c.document;
}

// The customer list of the data directory's database holding `customer`,
// and slot 003 holding a document of that customer.
inline void ListCustomer(TCustomer customer) {
    QDir().mkpath(DataDir());
    TAccountBook book(QFile::encodeName(DataDir()).toStdString());
    QCOMPARE(TDbCustomerStore(book.Connection()).Add(customer), MasterSave::Saved);
    WriteSlot("003", MasterBuyerCase().document);
}

} // namespace pinthome

/*
 * Builds fixed data for print tests: one function fills a document whose account totals follow
 * from its generated lines, the other puts a five-line document into a session with print options.
 */
#include "SampleDocument.h"

#include "core/platform/Cp932.h"

#include <string>

TDocument SampleDocument(int lineCount) {
    TDocument doc;
    THeadRec& head = doc.Doc.Head;
    head.Seiri = "A-1024";
    head.K_code = "C0042";
    head.Date_yy = " 6";
    head.Date_mm = "12";
    head.Date_dd = "20";
    head.Yubin = "123-4567";
    head.Atena1 = Sj("東京都千代田区丸の内1-2-3");
    head.Atena2 = Sj("丸の内ビル5階");
    head.Simei = Sj("株式会社北星商事");
    head.Kijitu = Sj("ご注文後2週間");
    head.Nonyu = Sj("御社指定場所");
    head.Siharai = Sj("月末締め翌月末払い");
    head.Yukou = Sj("発行日より30日");
    head.Biko1[0] = Sj("毎度ありがとうございます。");
    head.Biko2 = Sj("お振込手数料はご負担願います。");
    // The caller keeps `lineCount` within the size of Lines; zero adds no line and no amount.
    for (int i = 0; i < lineCount; ++i) {
        TLineRec& line = doc.Doc.Lines[i];
        line.Hinmei = Sj("事務用品") + std::to_string(100 + i);
        line.Suryo = i + 1;
        // Quantity and price both grow, so the amounts differ: 1 x 1200 = 1200 first, 5 x 1340 =
        // 6700 fifth.
        line.Tanka = 1200 + 35 * i;
        line.Kingaku = line.Suryo * line.Tanka;
        doc.AccUriage += line.Kingaku;
    }
    doc.Adjust = -500;
    doc.AccZenkai = 120000;
    doc.AccNyukin = 100000;
    // Equals AccZenkai less AccNyukin, so change the three together.
    doc.AccKuriko = 20000;
    doc.AccSyohi = doc.AccUriage / 10;
    // With five lines: 20000 + 19400 + 1940 = 41340; Adjust is not counted in.
    doc.AccSeikyu = doc.AccKuriko + doc.AccUriage + doc.AccSyohi;
    return doc;
}

TMainState SamplePrintState(int kind, int meisai, int goukei, int prnPos,
                            const std::string& dataPath) {
    TMainState state;
    state.PrnKind = KindOfTag(kind);
    TOptionRec& options = state.Options;
    options.Meisai = meisai;
    options.Goukei = goukei;
    options.PrnPos = prnPos;
    // Matches the tenth taken for AccSyohi in SampleDocument.
    options.Syohi = 10;
    options.Gengo = Sj("令和");
    options.Keisyo = Sj("様");
    options.Skip1h = 1.5f;
    options.Skip1v = -2.0f;
    options.Skip21 = 3.0f;
    options.Skip22 = -1.0f;
    options.Company1.Meisyo = Sj("有限会社ケストリン");
    options.Company1.Adrs1 = Sj("大阪市北区梅田1-1-1");
    options.Company1.Telno = Sj("TEL 06-1234-5678");
    options.Company1.Furi1 = Sj("北星銀行 梅田支店 普通1234567");
    options.Info1 = Sj("自社情報1");
    options.Info2 = Sj("自社情報2");
    state.Document = SampleDocument(5);
    state.DataPath = dataPath;
    return state;
}

// Renders the main window's pages, each dialog and each printed form of a
// sample document into PNG files, so the program can be looked at without
// starting it by hand.
//
//   kestrin_screens OUTPUT_DIR
#include "app/Main.h"
#include "app/Version.h"
#include "core/edit/LineBlock.h"
#include "core/platform/Cp932.h"
#include "core/print/PrintJob.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/edit/Edit.h"
#include "ui/edit/Reduce.h"
#include "ui/files/FSel.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/HelpWindow.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/DrawListPainter.h"
#include "ui/print/Inji.h"
#include "ui/settings/OptionsPage.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Set once by main, as an absolute path, before any picture is taken. Being at namespace scope, it
// can be read by Save and SaveForms, and by the timer lambda without a capture.
QString g_out;

// Leaves the widget shown, so a caller that goes on using the screen has to hide or destroy it.
// Several rounds of events run before the grab because showing a widget only queues its layout and
// paint work, and handling one round can queue more.
void Save(QWidget& widget, const QString& name) {
    widget.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    widget.grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The amount is worked out here and stored with the line: 4 pieces at 18500 give a Kingaku of
// 74000.
TLineRec Line(const char* name, int quantity, int price) {
    TLineRec line;
    line.Hinmei = Sj(name);
    line.Suryo = quantity;
    line.Tanka = price;
    line.Kingaku = quantity * price;
    return line;
}

// A document of the kind a shop writes every day.
void FillSample(TMainState& state) {
    // Numbers and dates are stored as text padded with leading spaces: the year is two characters
    // wide, the amounts eight.
    THeadRec& head = state.Document.Doc.Head;
    head.Seiri = "A-1024";
    head.K_code = "K0042";
    head.Date_yy = " 8";
    head.Date_mm = "12";
    head.Date_dd = "20";
    head.Yubin = "060-0001";
    head.Atena1 = Sj("札幌市中央区北一条西２丁目");
    head.Atena2 = Sj("北海ビル３階");
    head.Simei = Sj("株式会社　北海商事");
    head.Kijitu = Sj("ご注文後１０日");
    head.Nonyu = Sj("貴社指定場所");
    head.Siharai = Sj("月末締め翌月末払い");
    head.Yukou = Sj("発行日より３０日");
    head.Biko1[0] = Sj("毎度ありがとうございます。");
    head.Biko2 = Sj("振込手数料は貴社にてご負担願います。");
    head.Zenkai = "  120000";
    head.Nyukin = "  120000";
    auto& lines = state.Document.Doc.Lines;
    lines[0] = Line("事務用椅子　ＯＣ－２００", 4, 18500);
    lines[1] = Line("スチール書庫　Ｗ９００", 2, 42000);
    lines[2] = Line("配送・組立費", 1, 8000);
    lines[3] = Line("緑茶　５００ｍｌ×２４本", 2, 2400);
    // The only line with this flag set, so the sample mixes flagged and plain lines.
    lines[3].Keigen = true;
    // A discount has a name and a negative amount but no quantity or price, so it is filled in by
    // hand instead of through Line. With it the five lines add up to 74000 + 84000 + 8000 + 4800 -
    // 5000 = 165800.
    lines[4].Hinmei = Sj("値　引　き");
    lines[4].Kingaku = -5000;
}

// FillSample writes straight into the document and not through the input fields, so the pages have
// to be told to show the data before the first grab.
void SaveMainPages(TfmMain& main) {
    main.Address()->SetEraLabels(main.State().Options.Gengo, main.State().Options.Keisyo);
    main.Address()->ShowHeader();
    // The same amounts as Zenkai and Nyukin in the sample, written with a comma; change them
    // together.
    main.Contents()->SetAccountEntryTexts("120,000", "120,000");
    main.Contents()->ShowLines(0);
    main.Contents()->Recalc();
    const char* names[] = {"main-1-address", "main-2-contents", "main-3-options"};
    for (int page = 0; page < 3; ++page) {
        main.PageCtrl()->setCurrentIndex(page); // as a click on the tab
        Save(main, QString::fromLatin1(names[page]));
    }
    // A drop-down menu is a window of its own, with the font of the program.
    auto* print = main.findChild<QMenu*>(QStringLiteral("PrintGrp"));
    // Looked up by object name, so the menu must keep the name PrintGrp. It is opened with show,
    // which returns at once, where exec would wait for a choice.
    Save(*print, QStringLiteral("main-menu-print"));
    print->hide();
}

// Each dialog lives in its own block, so it is destroyed before the next one opens. They are shown
// without exec, so none of them waits for an answer.
void SaveDialogs(TfmMain& main) {
    TMainState& state = main.State();
    {
        TfmVersion box(&main);
        Save(box, QStringLiteral("dialog-version"));
    }
    {
        TfmEdit edit(state.LineClip, state.LineClipCount, &main);
        edit.SetEditOp(EditOp::Copy);
        edit.SetRows(LinesToRows(state.Document.Doc));
        Save(edit, QStringLiteral("dialog-edit"));
    }
    {
        TfmReduce reduce(state, &main);
        reduce.SetTag(1);
        Save(reduce, QStringLiteral("dialog-reduce"));
    }
    {
        TSlotDocumentStore store(state.DataPath);
        TfmFSel open(store, SelMode::Open, {state.DataPath, state.CurFileNo, state.CurComment},
                     &main);
        Save(open, QStringLiteral("dialog-file-open"));
    }
    {
        TfmInpDlg comment(&main);
        comment.SetCaption(Sj("データファイルの保存"));
        comment.SetStatus(Sj("データファイルのコメントを入力"));
        comment.SetText(Sj("北海商事　請求"));
        Save(comment, QStringLiteral("dialog-comment"));
    }
    {
        // Set before the dialog is built, since the dialog is handed the state in its constructor.
        state.PrnKind = PrintKind::Seikyu;
        TIssuedFolderStore issues(state.DataPath);
        TfmInji inji(state, issues, &main);
        Save(inji, QStringLiteral("dialog-print"));
    }
    // The list of issued documents as the File menu opens it, with every
    // button its command adds.
    QTimer::singleShot(0, [] {
        // The timer is queued before the command is triggered, because a modal dialog keeps
        // trigger from returning. The dialog's own event loop then runs this code, which takes the
        // picture and closes the dialog so that the run can go on. With no modal window open it
        // does nothing.
        if (QWidget* issued = QApplication::activeModalWidget()) {
            Save(*issued, QStringLiteral("dialog-issued"));
            issued->close();
        }
    });
    main.Action("Hikae")->trigger();
    HelpWindow::Instance().ShowContents();
    Save(HelpWindow::Instance(), QStringLiteral("help-contents"));
    HelpWindow::Instance().ShowKeywordIndex();
    Save(HelpWindow::Instance(), QStringLiteral("help-keywords"));
    HelpWindow::Instance().ShowContext(210);
    Save(HelpWindow::Instance(), QStringLiteral("help-main"));
    HelpWindow::Quit();
}

// One picture of a printed form. The estimate, delivery and invoice rows vary meisai, the total
// rows vary goukei. The paper size only sets the size of the image and is not passed to the print
// job, so it has to be kept in step with the chosen form by hand.
struct FormVariant {
    const char* name;
    PrintKind kind;
    int meisai;
    int goukei;
    QSizeF paperMm;
};

// Overwrites Meisai, Goukei and PrnPos in the shared options and does not restore them, so it runs
// after the pictures of the window and dialogs.
void SaveForms(TMainState& state) {
    const FormVariant variants[] = {
        {"form-estimate-b5", PrintKind::Mitsumori, 0, 0, {182, 257}},
        {"form-delivery-a4", PrintKind::Nouhin, 1, 0, {210, 297}},
        {"form-invoice-b5-adjust", PrintKind::Seikyu, 2, 0, {182, 257}},
        {"form-invoice-a4-adjust", PrintKind::Seikyu, 3, 0, {210, 297}},
        {"form-total-a4", PrintKind::Goukei, 0, 0, {210, 297}},
        {"form-total-gb942", PrintKind::Goukei, 0, 1, {229, 229}},
        {"form-total-gb1147", PrintKind::Goukei, 0, 2, {210, 297}},
        {"form-total-gb1188", PrintKind::Goukei, 0, 3, {210, 297}},
        {"form-total-gb1189", PrintKind::Goukei, 0, 4, {210, 297}},
    };
    constexpr int dpi = 150;
    for (const FormVariant& variant : variants) {
        state.Options.Meisai = variant.meisai;
        state.Options.Goukei = variant.goukei;
        state.Options.PrnPos = 2;
        // The job points to the state's options instead of holding its own, so they must be set
        // before DrawPrintJob is called.
        TPrintJob job{&state.Document, &state.Options, &state.Run, variant.kind, 1, 0, dpi, dpi};
        const DrawList list = DrawPrintJob(job);
        // Millimetres to pixels at 25.4 mm an inch: B5, 182 x 257 mm, becomes 1075 x 1518 at 150
        // dpi.
        QImage page(qRound(variant.paperMm.width() / 25.4 * dpi),
                    qRound(variant.paperMm.height() / 25.4 * dpi), QImage::Format_RGB32);
        page.setDotsPerMeterX(qRound(dpi / 0.0254));
        page.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A new QImage has undefined contents, so the paper is painted white first.
        page.fill(Qt::white);
        QPainter painter(&page);
        PaintDrawList(painter, list);
        painter.end();
        page.save(g_out + QLatin1Char('/') + QString::fromLatin1(variant.name) +
                  QStringLiteral(".png"));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrin_screens OUTPUT_DIR\n");
        return 2;
    }
    // Declared before the application and the main window, so it is destroyed after them and the
    // folder exists as long as they do. The variables are set before KestrinApp is built, so
    // settings looked up through them come from this empty folder and not from the user's own.
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit().constData(),
           1);
    KestrinApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norda"));
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_out);

    // The first-run question is answered by script: the pictures show a
    // configured program.
    dialogscript::Install({ScriptedAnswer{ModalResult::Yes, {}, {}}});
    TfmMain main;
    dialogscript::Uninstall();
    // A reference into the main window, so what is set here is what its pages, the dialogs and the
    // forms draw from.
    TMainState& state = main.State();
    state.Options.Company1.Meisyo = Sj("株式会社　ケストリン商会");
    state.Options.Company1.Adrs1 = Sj("〒100-0001 東京都千代田区千代田１－１");
    state.Options.Company1.Telno = Sj("TEL 03-1234-5678  FAX 03-1234-5679");
    state.Options.Company1.Furi1 = Sj("みずほ銀行　東京支店　普通 1234567");
    state.Options.Syohi = 10;
    state.Options.Gengo = Sj("令和");
    state.Options.Keisyo = Sj("御中");
    FillSample(state);
    state.Document.Adjust = -300;

    SaveMainPages(main);
    SaveDialogs(main);
    SaveForms(state);
    std::printf("screens written to %s\n", qPrintable(g_out));
    return 0;
}

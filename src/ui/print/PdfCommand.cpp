/*
 * Turns the arguments of --pdf into a Request, then prints one stored document into a PDF file and
 * has it recorded as issued. Run parses first and hands only a complete request to PrintSlot.
 * PrintSlot reads the settings, loads the document from the server or the data directory, builds
 * the PDF sink and the stores, and passes them all to IssueDocument. Trouble on the way is thrown
 * and told by TellingFailures, while notices and a copy that was not kept only add lines to the
 * error stream.
 */
#include "ui/print/PdfCommand.h"

#include "core/doc/Document.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileSystemKind.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/print/PrintKind.h"
#include "core/print/PrnSetting.h"
#include "core/print/QualifiedForm.h"
#include "core/print/SalePeriod.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StoredSettings.h"
#include "core/store/AccountDatabase.h"
#include "core/store/DocumentId.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedIssueStore.h"
#include "core/store/ServerMode.h"
#include "core/usecases/IssueDocument.h"
#include "ui/print/CommandSupport.h"
#include "ui/print/DatabaseCommands.h"
#include "ui/print/PageSize.h"
#include "ui/print/PdfFileSink.h"

#include <QDir>

#include <optional>
#include <string_view>

namespace {

using commandsupport::CheckSettingsRead;
using commandsupport::CheckTourokunoForm;
using commandsupport::ChoiceArguments;
using commandsupport::Failure;
using commandsupport::LoadDocument;
using commandsupport::Utf8;

// The exit code 1 is not among these: it comes from TellingFailures, which Run wraps around
// PrintSlot. The end of the usage text lists the same numbers and has to change with them.
constexpr int kPrinted = 0;
constexpr int kBadArguments = 2;
constexpr int kPrintedNotKept = 3;

// The page of the print family's stored set-up on the PDF printer, its
// paper fitted to the form; without one, the form type's default paper: as
// the print dialog does.
TPdfPage PdfPageFor(const TIniFile& ini, PrintKind kind, const TOptionRec& options) {
    // Starts from the PDF printer's own device mode, so whatever the stored set-up does not change
    // keeps that printer's values.
    TDevMode mode = PdfDevMode();
    const TPrnSetting setting = ReadPrnSetting(ini, kind);
    // An empty device name is the sign that no set-up is stored for this print family; the form's
    // default paper is then taken upright.
    if (setting.DeviceName.empty()) {
        SetPaper(mode, DefaultPaperCode(kind, options), kPortrait,
                 FormTypeText(kind, options).value_or(std::string()));
    } else {
        // The set-up goes in first, because FitPaperToForm judges the paper that mode holds by
        // then. The other way round, the stored paper would undo the fitting.
        ApplyPrnSetting(setting, mode);
        FitPaperToForm(mode, kind, options);
    }
    return PdfPageOf(mode);
}

// Run compares the returned text with this one to decide whether the whole usage follows, so
// ParseRequest has to return it unchanged.
constexpr char kFormMessage[] = "--pdf SLOT KIND FILE の形で指定して下さい。";

// Filled by ParseRequest from the command line. The default kind is only a starting value: a
// request that parsed well has had it replaced by the KIND given.
struct Request {
    QString slot;
    PrintKind kind = PrintKind::Mitsumori;
    QString file;
    ChoiceArguments choices;
    std::optional<TSalePeriod> originalSale; // --original, for a credit note
};

// The text of a bad --original; empty when its value is a day or period.
std::string TakeOriginal(const std::string& value, Request& request) {
    // When --original is given more than once, the last one counts. A value that does not parse
    // leaves the field empty, but the text returned then ends the parsing anyway.
    request.originalSale = ParseSalePeriod(value);
    if (!request.originalSale)
        return "--original は元の取引の日付 YYYY-MM-DD か期間 YYYY-MM-DD..YYYY-MM-DD で"
               "指定して下さい: " +
               value;
    return {};
}

// A credit note states the day of the sale it returns; no other kind has one.
std::string CheckOriginal(const Request& request) {
    // Both directions are checked: a credit note without the date and any other kind with one are
    // refused. It runs after the option loop, since only then is it known that --original was not
    // given.
    const bool creditNote = request.kind == PrintKind::Henkan;
    if (creditNote && !request.originalSale)
        return "henkan (返還請求書) には --original で元の取引の日付を指定して下さい。";
    if (!creditNote && request.originalSale)
        return "--original は henkan (返還請求書) にだけ指定できます。";
    return {};
}

// The text of a bad argument; empty when `arguments` make a request.
std::string ParseRequest(const QStringList& arguments, Request& request) {
    // Four arguments are the least, and each option adds a name and a value, so the count stays
    // even: "--pdf 001 seikyu a.pdf" has 4, with "--tax incl" 6. A count of 5 means an option
    // without its value. The option loop relies on this when it reads arguments[i + 1].
    if (arguments.size() < 4 || arguments.size() % 2 != 0 || arguments[0] != QLatin1String("--pdf"))
        return kFormMessage;
    request.slot = arguments[1];
    if (DocumentId::Parse(request.slot.toStdString()).IsNone())
        return "SLOT は 001 から 100 までの3桁の番号で指定して下さい: " +
               request.slot.toStdString();
    const std::optional<PrintKind> kind = PrintKindOfWord(arguments[2].toStdString());
    if (!kind)
        return "KIND は mitsumori, nouhin, seikyu, goukei, henkan のどれかで指定して下さい: " +
               arguments[2].toStdString();
    request.kind = *kind;
    request.file = arguments[3];
    if (request.file.isEmpty())
        return "FILE (書き込む PDF ファイル) を指定して下さい。";
    // Options start behind FILE and are read in pairs, at 4 and 5, then 6 and 7. The first bad one
    // ends the parsing with its text.
    for (qsizetype i = 4; i < arguments.size(); i += 2) {
        const std::string option = arguments[i].toStdString();
        const std::string value = arguments[i + 1].toStdString();
        if (option == "--original") {
            if (std::string bad = TakeOriginal(value, request); !bad.empty())
                return bad;
            continue;
        }
        // The result has three meanings: no value when the option was taken, an empty text when
        // the name is not one of the shared options, and any other text when its value is bad. The
        // empty case has to be tested first, or an unknown option would return an empty text,
        // which Run reads as success.
        const std::optional<std::string> bad =
            commandsupport::TakeChoiceOption(option, value, request.choices);
        if (bad && bad->empty())
            return "使えない引数です: " + option;
        if (bad)
            return *bad;
    }
    return CheckOriginal(request);
}

// Prints the slot into `file` and keeps its copy; kPrintedNotKept when the
// copy or its log row could not be written (the PDF stands). A registered
// issuer's total invoice on a form that is no qualified invoice is told so.
int PrintSlot(const Request& request, std::ostream& err) {
    const QString& slot = request.slot;
    const PrintKind kind = request.kind;
    // Everything up to the sink only reads and checks. A Failure thrown there ends the command
    // before FILE is touched.
    const TIniFile ini(SettingsFilePath());
    CheckSettingsRead(ini);
    const TStoredSettings settings = ReadStoredSettings(
        ini, [&err](const std::string& message) { err << "kestrin: " << Utf8(message) << '\n'; });
    CheckTourokunoForm(settings);
    // A form type outside the options page's lists would draw an empty page.
    if (!FormTypeText(kind, settings.Options))
        throw Failure{Utf8(Sj("設定ファイルの [Option] ") + FormTypeKey(kind) +
                           Sj(" に使える様式がないため印字できません。"))};
    const TServerMode server(settings.Database);
    commandsupport::CheckServer(server);
    const TDocument doc = LoadDocument(settings, server, slot.toStdString());
    const TStoredChoices stored =
        commandsupport::ChoicesFor(request.choices, ini, kind, settings.Options);
    // A relative FILE is resolved against the current directory here, so the sink holds a full
    // path for both the printing and the reading back.
    TPdfFileSink sink(QDir::current().absoluteFilePath(request.file),
                      PdfPageFor(ini, kind, settings.Options), IssuedDir(settings.DataPath));
    // In the local mode the data directory's database, as the window opens
    // it: the issue is recorded there at once, and so is its invoice.
    std::unique_ptr<TLocalHistory> history;
    // Stays null in the server mode, and the code below takes that as the sign of which database
    // is in use. Declared before the store and the account book that are built on it, it is
    // destroyed after them.
    if (!server.On())
        history = std::make_unique<TLocalHistory>(settings.DataPath,
                                                  OnNetworkFileSystem(settings.DataPath));
    std::unique_ptr<IIssueStore> store = IssueStoreOf(server, settings.DataPath);
    if (history) {
        // The plain store moves into the recording one, which takes its place under the same name.
        // A history that cannot be written does not stop the print: its start messages are shown
        // and the command goes on.
        store = std::make_unique<TRecordedIssueStore>(std::move(store), *history);
        if (history->Access() != HistoryAccess::Writable)
            for (const std::string& message : history->StartMessages())
                err << "kestrin: " << Utf8(message) << '\n';
    }
    // For kinds other than the credit note the period is a default one; CheckOriginal has already
    // made sure that a credit note brings its own.
    const TPrintChoices choices{kind, stored.TaxChoice, stored.CompanyChoice,
                                request.originalSale.value_or(TSalePeriod{})};
    if (const std::string notice =
            NotQualifiedNotice(kind, settings.Options, choices.CompanyChoice);
        !notice.empty())
        err << "kestrin: " << Utf8(notice) << '\n';
    // Invoices are recorded in the running accounts of the mode's database.
    db::ISqlConnection* database = history ? history->Connection() : server.Connection();
    // Without a connection there is no account book, and IssueDocument gets a null pointer for it.
    const std::unique_ptr<TAccountBook> book =
        database
            ? std::make_unique<TAccountBook>(*database, DatabaseName(server, settings.DataPath))
            : nullptr;
    // The sink is handed over unused: nothing has been printed up to this call.
    const TKeptCopy kept = IssueDocument(
        {&doc, &settings.Options, &settings.Run, DocumentId::Parse(slot.toStdString()), choices},
        sink, *store, IssueTimeNow, book ? &book->Store() : nullptr);
    if (!kept.message.empty())
        err << "kestrin: " << Utf8(kept.message) << '\n';
    // A kept message alone does not change the exit code; only OnRecord decides between 0 and 3.
    return kept.OnRecord() ? kPrinted : kPrintedNotKept;
}

} // namespace

namespace pdfcommand {

std::string Usage() {
    return "使い方: kestrin [--pdf SLOT KIND FILE | --help | --version]\n"
           "       kestrin --pdf SLOT KIND FILE [--tax incl|excl] [--company 1|2]\n"
           "                                    [--original YYYY-MM-DD[..YYYY-MM-DD]]\n"
           "       kestrin --pint SLOT KIND FILE [--buyer SCHEME:ID] [--seller SCHEME:ID]\n"
           "                                     [--tax incl|excl] [--company 1|2]\n"
           "       kestrin [--import-data-directory DIR | --export-data-directory DIR |\n"
           "                --export-history FILE]\n"
           "       kestrin --import-customers FILE | --import-items FILE\n"
           "       kestrin --export-customers FILE | --export-items FILE\n"
           "\n"
           "  引数なし              ウィンドウを開いて起動します。\n"
           "  --pdf SLOT KIND FILE  データの保存場所の SLOT 番のデータを KIND の帳票として\n"
           "                        記憶された設定とプリンター設定で PDF ファイル FILE に\n"
           "                        印字します。ウィンドウは開きません。\n"
           "        SLOT  001 から 100 までの3桁の番号\n"
           "        KIND  mitsumori (見積明細書), nouhin (納品明細書),\n"
           "              seikyu (請求明細書), goukei (合計請求書),\n"
           "              henkan (返還請求書: 返品・値引きの適格返還請求書)\n" +
           commandsupport::ChoiceOptionsUsage() +
           "        --original YYYY-MM-DD[..YYYY-MM-DD]\n"
           "                            henkan のとき必ず指定します。返品・値引きの元に\n"
           "                            なった取引の日付 (または期間) です。\n" +
           "  --pint SLOT KIND FILE\n"
           "                        SLOT 番の請求書を電子インボイス (JP PINT 1.1.3 の\n"
           "                        UBL 2.1 XML) としてファイル FILE に書き出します。\n"
           "                        KIND は seikyu か goukei です。書き出す前に登録番号、\n"
           "                        期間、税率ごとの消費税と合計を確かめます。\n"
           "        --buyer SCHEME:ID   買い手の電子アドレス (例 0188:1234567890123)\n"
           "        --seller SCHEME:ID  売り手の電子アドレス (登録番号がないとき必要。\n"
           "                            あるときは 0221:登録番号 です)\n"
           "        --tax, --company    --pdf と同じです。電子インボイスの金額は税込み・\n"
           "                            税別の選択では変わりません。\n" +
           databasecommands::Usage() +
           "  --import-customers FILE\n"
           "  --import-items FILE   得意先 (商品) の CSV ファイル FILE を取り込みます。\n"
           "                        UTF-8 か Shift-JIS で、1行目は列の名前です。誤りのある\n"
           "                        行が一つでもあれば、その行をすべて示して何も取り込まず\n"
           "                        1 で終わります。\n"
           "  --export-customers FILE\n"
           "  --export-items FILE   得意先 (商品) を CSV ファイル FILE (UTF-8) に書き出します。\n"
           "  --help                この説明を表示します。\n"
           "  --version             バージョンを表示します。\n"
           "\n"
           "終了コード: 0 印字できた, 1 印字できなかった, 2 引数の誤り,\n"
           "            3 印字できたが控えの PDF か発行済み書類の記録を保存できなかった\n"
           "            (--pint: 0 書き出せた, 1 書き出せなかった, 2 引数の誤り,\n"
           "             3 書き出せたが控えの XML か発行済み書類の記録を保存できなかった)\n"
           "            (データの取り込みと書き出し: 0 できた, 1 できなかった, 2 引数の誤り)\n";
}

int Run(const QStringList& arguments, std::ostream& err) {
    Request request;
    // Parsing stays outside TellingFailures, so a bad argument gives 2 before any settings are
    // read.
    if (const std::string bad = ParseRequest(arguments, request); !bad.empty()) {
        // The usage follows only when the overall form is wrong, as with too few arguments. A
        // single bad value, such as an unknown KIND, gets its own line alone, so that it is not
        // lost in the long text.
        err << "kestrin: " << bad << (bad == kFormMessage ? "\n\n" + Usage() : "\n");
        return kBadArguments;
    }
    return commandsupport::TellingFailures(err, [&] { return PrintSlot(request, err); });
}

} // namespace pdfcommand

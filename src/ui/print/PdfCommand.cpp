#include "ui/print/PdfCommand.h"

#include "core/doc/Account.h"
#include "core/doc/Document.h"
#include "core/doc/NumText.h"
#include "core/files/DataFile.h"
#include "core/files/IssuedCopies.h"
#include "core/files/SlotSave.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/print/PrintKind.h"
#include "core/print/PrnSetting.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StoredSettings.h"
#include "core/settings/Tourokuno.h"
#include "core/store/DocumentId.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/IssueDocument.h"
#include "ui/print/PageSize.h"
#include "ui/print/PdfFileSink.h"

#include <QDir>

#include <optional>
#include <string_view>

namespace {

constexpr int kPrinted = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr int kPrintedNotKept = 3;

// A failure of the command with its message (UTF-8).
struct Failure {
    std::string message;
};

// A message of the program in UTF-8, its line breaks (a carriage return, as
// the message boxes take them) made line feeds for a terminal or a log.
std::string Utf8(const std::string& cp932) {
    std::string text = cp932::ToUtf8(cp932);
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

// A registration number of the wrong form would be left off the paper: as
// the window's print commands do, the command prints nothing until it is mended.
void CheckTourokunoForm(const TStoredSettings& settings) {
    const std::string number = NormaliseTourokuno(settings.Texts.at(SettingKey::Tourokuno));
    if (CheckTourokuno(number) == TourokunoCheck::BadForm)
        throw Failure{Utf8(TourokunoFormMessage(number))};
}

// The document of the slot with its account worked out, as the main window
// holds it when the print command starts.
TDocument LoadDocument(const TStoredSettings& settings, const std::string& slot) {
    TDocument doc;
    slotsave::FinishInterruptedSave(settings.DataPath);
    const datafile::ReadResult read = datafile::ReadDataFile(doc, settings.DataPath, slot);
    if (read.status != datafile::ReadStatus::Ok)
        throw Failure{Utf8(read.message) + " (" + datafile::DataFileName(settings.DataPath, slot) +
                      ")"};
    const THeadRec& head = doc.Doc.Head;
    doc.TakeAccount(ComputeAccount(StripToInt(head.Zenkai.str()), StripToInt(head.Nyukin.str()),
                                   doc.Doc.Lines, TaxRuleOf(settings.Options), doc.Adjust));
    return doc;
}

// The page of the print family's stored set-up on the PDF printer, its
// paper fitted to the form; without one, the form type's default paper: as
// the print dialog does.
TPdfPage PdfPageFor(const TIniFile& ini, PrintKind kind, const TOptionRec& options) {
    TDevMode mode = PdfDevMode();
    const TPrnSetting setting = ReadPrnSetting(ini, kind);
    if (setting.DeviceName.empty()) {
        SetPaper(mode, DefaultPaperCode(kind, options), kPortrait,
                 FormTypeText(kind, options).value_or(std::string()));
    } else {
        ApplyPrnSetting(setting, mode);
        FitPaperToForm(mode, kind, options);
    }
    return PdfPageOf(mode);
}

// The defaults have no issuer: the slot is not printed without its settings,
// whether the file cannot be read or is not there at all.
void CheckSettingsRead(const TIniFile& ini) {
    const std::string file = Sj("設定ファイル ") + paths::ForMessage(ini.FileName());
    if (const std::string problem = ini.ReadProblem(); !problem.empty())
        throw Failure{Utf8(file + Sj(" を読み込めません。\r") + problem)};
    if (!ini.Exists())
        throw Failure{Utf8(file + Sj(" がありません。\rウィンドウのオプション画面で設定を記憶して"
                                     "から印字して下さい。"))};
}

// Prints the slot into `file` and keeps its copy; kPrintedNotKept when the
// copy or its log row could not be written (the PDF stands).
int PrintSlot(const QString& slot, PrintKind kind, const QString& file, std::ostream& err) {
    const TIniFile ini(SettingsFilePath());
    CheckSettingsRead(ini);
    const TStoredSettings settings = ReadStoredSettings(
        ini, [&err](const std::string& message) { err << "kestrin: " << Utf8(message) << '\n'; });
    CheckTourokunoForm(settings);
    // A form type outside the options page's lists would draw an empty page.
    if (!FormTypeText(kind, settings.Options))
        throw Failure{Utf8(Sj("設定ファイルの [Option] ") + FormTypeKey(kind) +
                           Sj(" に使える様式がないため印字できません。"))};
    const TDocument doc = LoadDocument(settings, slot.toStdString());
    TPdfFileSink sink(QDir::current().absoluteFilePath(file),
                      PdfPageFor(ini, kind, settings.Options), IssuedDir(settings.DataPath));
    TIssuedFolderStore store(settings.DataPath);
    TPrintChoices choices;
    choices.Kind = kind;
    const TKeptCopy kept = IssueDocument(
        {&doc, &settings.Options, &settings.Run, DocumentId::Parse(slot.toStdString()), choices},
        sink, store);
    if (!kept.message.empty())
        err << "kestrin: " << Utf8(kept.message) << '\n';
    return kept.OnRecord() ? kPrinted : kPrintedNotKept;
}

} // namespace

namespace pdfcommand {

std::string Usage() {
    return "使い方: kestrin [--pdf SLOT KIND FILE | --help | --version]\n"
           "\n"
           "  引数なし              ウィンドウを開いて起動します。\n"
           "  --pdf SLOT KIND FILE  データの保存場所の SLOT 番のデータを KIND の帳票として\n"
           "                        記憶された設定とプリンター設定で PDF ファイル FILE に\n"
           "                        印字します。ウィンドウは開きません。\n"
           "        SLOT  001 から 100 までの3桁の番号\n"
           "        KIND  mitsumori (見積明細書), nouhin (納品明細書),\n"
           "              seikyu (請求明細書), goukei (合計請求書)\n"
           "  --help                この説明を表示します。\n"
           "  --version             バージョンを表示します。\n"
           "\n"
           "終了コード: 0 印字できた, 1 印字できなかった, 2 引数の誤り,\n"
           "            3 印字できたが控えの PDF か発行済み書類の記録を保存できなかった\n";
}

int Run(const QStringList& arguments, std::ostream& err) {
    if (arguments.size() != 4 || arguments[0] != QLatin1String("--pdf")) {
        err << "kestrin: --pdf SLOT KIND FILE の形で指定して下さい。\n\n" << Usage();
        return kBadArguments;
    }
    const QString& slot = arguments[1];
    if (DocumentId::Parse(slot.toStdString()).IsNone()) {
        err << "kestrin: SLOT は 001 から 100 までの3桁の番号で指定して下さい: "
            << slot.toStdString() << '\n';
        return kBadArguments;
    }
    const std::optional<PrintKind> kind = PrintKindOfWord(arguments[2].toStdString());
    if (!kind) {
        err << "kestrin: KIND は mitsumori, nouhin, seikyu, goukei のどれかで指定して下さい: "
            << arguments[2].toStdString() << '\n';
        return kBadArguments;
    }
    if (arguments[3].isEmpty()) {
        err << "kestrin: FILE (書き込む PDF ファイル) を指定して下さい。\n";
        return kBadArguments;
    }
    try {
        return PrintSlot(slot, *kind, arguments[3], err);
    } catch (const Failure& failure) {
        err << "kestrin: " << failure.message << '\n';
        return kFailed;
    } catch (const EConvertError& error) {
        err << "kestrin: " << Utf8(error.what()) << '\n';
        return kFailed;
    } catch (const EWriteError& error) {
        err << "kestrin: " << Utf8(error.what()) << '\n';
        return kFailed;
    }
}

} // namespace pdfcommand

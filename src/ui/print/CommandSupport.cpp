/*
 * Gives the windowless commands their shared steps: reading settings, checking them, loading a
 * document, settling the print choices and reporting failures. The checks throw Failure, whose
 * message is already UTF-8, and TellingFailures at the outermost level writes it to the error
 * stream and returns 1. Code that calls a check therefore has to run inside TellingFailures or
 * TellingDatabaseFailures. Messages from the core arrive in code page 932 and pass through Utf8
 * once on their way out.
 */
#include "ui/print/CommandSupport.h"

#include "core/db/SqlConnection.h"
#include "core/doc/Account.h"
#include "core/doc/NumText.h"
#include "core/files/DataFile.h"
#include "core/files/SlotSave.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/print/PrintJob.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StoredSettings.h"
#include "core/settings/Tourokuno.h"
#include "core/store/ServerMode.h"

namespace commandsupport {

std::string Utf8(const std::string& cp932) {
    std::string text = cp932::ToUtf8(cp932);
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A carriage return before a line feed is dropped and a lone one becomes a line feed:
        // "a\r\nb\rc" gives "a\nb\nc". Going byte by byte is sound because UTF-8 never uses 0x0D
        // inside a longer character.
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

void CheckTourokunoForm(const TStoredSettings& settings) {
    const std::string number = NormaliseTourokuno(settings.Texts.at(SettingKey::Tourokuno));
    // Only BadForm stops the command; any other result of the check passes.
    if (CheckTourokuno(number) == TourokunoCheck::BadForm)
        throw Failure{Utf8(TourokunoFormMessage(number))};
}

namespace {

void ReadSlotFile(const TStoredSettings& settings, const std::string& slot, TDocument& doc) {
    // Has to come before the read, so that what an interrupted save left behind is settled before
    // the slot is read.
    slotsave::FinishInterruptedSave(settings.DataPath);
    const datafile::ReadResult read = datafile::ReadDataFile(doc, settings.DataPath, slot);
    if (read.status != datafile::ReadStatus::Ok)
        throw Failure{Utf8(read.message) + " (" + datafile::DataFileName(settings.DataPath, slot) +
                      ")"};
}

void ReadServerSlot(const TStoredSettings& settings, const TServerMode& server,
                    const std::string& slot, TDocument& doc) {
    const TLoadResult read = DocumentStoreOf(server, settings.DataPath, settings.Options)
                                 ->Load(DocumentId::Parse(slot), doc);
    if (read.status != LoadStatus::Ok)
        throw Failure{Utf8(read.message) + " (" + server.Name() + ": " + slot + ")"};
}

} // namespace

// LoadDocument does not make this check itself; it goes to the server's store whenever the server
// mode is on.
void CheckServer(const TServerMode& server) {
    if (server.On() && !server.Connection())
        throw Failure{Utf8(server.Message())};
}

TDocument LoadDocument(const TStoredSettings& settings, const TServerMode& server,
                       const std::string& slot) {
    TDocument doc;
    if (server.On())
        ReadServerSlot(settings, server, slot, doc);
    else
        ReadSlotFile(settings, slot, doc);
    // The account is computed after the load because it is built from the loaded head, lines and
    // adjustment. The adjustment rate is the one for the first company, whichever company is
    // chosen for printing later.
    const THeadRec& head = doc.Doc.Head;
    doc.TakeAccount(ComputeAccount(StripToInt(head.Zenkai.str()), StripToInt(head.Nyukin.str()),
                                   doc.Doc.Lines, TaxRuleOf(settings.Options, head), doc.Adjust,
                                   AdjustRateFor(doc, settings.Options, kFirstCompany)));
    return doc;
}

void CheckSettingsRead(const TIniFile& ini) {
    const std::string file = Sj("設定ファイル ") + paths::ForMessage(ini.FileName());
    // The read problem is tested before existence, so a file that is there but unreadable gets its
    // own reason.
    if (const std::string problem = ini.ReadProblem(); !problem.empty())
        throw Failure{Utf8(file + Sj(" を読み込めません。\r") + problem)};
    if (!ini.Exists())
        throw Failure{Utf8(file + Sj(" がありません。\rウィンドウのオプション画面で設定を記憶して"
                                     "から印字して下さい。"))};
}

// Three outcomes: no value means taken, a non-empty text is the error, and an empty text means the
// option is another one. Callers must test for a value before testing for emptiness. A rejected
// value leaves `choices` as it was.
std::optional<std::string> TakeChoiceOption(const std::string& option, const std::string& value,
                                            ChoiceArguments& choices) {
    if (option == "--tax") {
        if (value != "incl" && value != "excl")
            return "--tax は incl (税込み) か excl (税別) で指定して下さい: " + value;
        choices.taxChoice = value == "incl" ? kTaxIncluded : 0;
        return std::nullopt;
    }
    if (option == "--company") {
        if (value != "1" && value != "2")
            return "--company は 1 (自社情報1) か 2 (自社情報2) で指定して下さい: " + value;
        // The stored number is one less than what is typed for the second set: `--company 2`
        // becomes 1, the value ChoicesFor tests.
        choices.companyChoice = value == "1" ? kFirstCompany : 1;
        return std::nullopt;
    }
    return std::string();
}

std::string ChoiceOptionsUsage() {
    return "        --tax incl|excl     税込み (incl) か税別 (excl) で印字します。\n"
           "        --company 1|2       自社情報1 か 2 で印字します。\n"
           "                            指定がなければ、印字のダイアログでその帳票を最後に\n"
           "                            印字したときの選択 (まだなければ税込みと 1) です。\n";
}

TStoredChoices ChoicesFor(const ChoiceArguments& given, const TIniFile& ini, PrintKind kind,
                          const TOptionRec& options) {
    // The second company counts as present only when its Meisyo is filled in.
    const bool secondSet = !options.Company2.Meisyo.empty();
    if (given.companyChoice == 1 && !secondSet)
        throw Failure{"自社情報2 (設定ファイルの [Option2]) がないため --company 2 では"
                      "印字できません。"};
    TStoredChoices choices = ReadPrintChoices(ini, kind);
    // Corrects the stored choice before the given ones are laid over it. With a stored 1, no
    // second set and no --company, the result is kFirstCompany.
    if (!secondSet)
        choices.CompanyChoice = kFirstCompany;
    choices.TaxChoice = given.taxChoice.value_or(choices.TaxChoice);
    choices.CompanyChoice = given.companyChoice.value_or(choices.CompanyChoice);
    return choices;
}

// Exceptions other than the three types caught here pass on to the caller.
int TellingFailures(std::ostream& err, const std::function<int()>& command) {
    constexpr int kFailed = 1;
    try {
        return command();
    } catch (const Failure& failure) {
        // Written as it is, since a Failure is in UTF-8 already; the two error types below still
        // need converting.
        err << "kestrin: " << failure.message << '\n';
    } catch (const EConvertError& error) {
        err << "kestrin: " << Utf8(error.what()) << '\n';
    } catch (const EWriteError& error) {
        err << "kestrin: " << Utf8(error.what()) << '\n';
    }
    return kFailed;
}

TStoredSettings CommandSettings(std::ostream& err) {
    const TIniFile ini(SettingsFilePath());
    // Told but not fatal, unlike in CheckSettingsRead: the reading goes on with what `ini` holds.
    if (const std::string problem = ini.ReadProblem(); !problem.empty())
        err << "kestrin: " << Utf8(SettingsUnreadableMessage(ini.FileName(), problem)) << '\n';
    TStoredSettings settings = ReadStoredSettings(
        ini, [&err](const std::string& message) { err << "kestrin: " << Utf8(message) << '\n'; });
    // Stops here so that a refused server setting does not let the command go on with the data
    // directory instead.
    if (!settings.Database.Refused.empty())
        throw Failure{Utf8(settings.Database.Refused)};
    return settings;
}

int TellingDatabaseFailures(std::ostream& err, const std::function<int()>& command) {
    return TellingFailures(err, [&] {
        try {
            return command();
        } catch (const db::SqlError& error) {
            // Thrown from within the inner function, so the surrounding TellingFailures catches it
            // and prints it like any other Failure.
            throw Failure{"データベースを使えません。\n" + std::string(error.what())};
        }
    });
}

} // namespace commandsupport

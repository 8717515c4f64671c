// What the commands that write a document of the data directory without a
// window share: the settings and the document read as the window has them,
// and failures with their messages in UTF-8.
#pragma once

#include "core/doc/Document.h"
#include "core/print/PrnSetting.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

class TIniFile;
class TServerMode;
struct TStoredSettings;

namespace commandsupport {

// A failure of the command with its message (UTF-8).
struct Failure {
    std::string message;
};

// A message of the program in UTF-8, its line breaks (a carriage return, as
// the message boxes take them) made line feeds for a terminal or a log.
std::string Utf8(const std::string& cp932);

// A registration number of the wrong form would be left off the paper: as
// the window's print commands do, the command prints nothing until it is mended.
void CheckTourokunoForm(const TStoredSettings& settings);

// The settings name a server that cannot be used: the command does nothing.
void CheckServer(const TServerMode& server);

// The document of the slot (the server's in the server mode) with its
// account worked out, as the main window holds it when the print command starts.
TDocument LoadDocument(const TStoredSettings& settings, const TServerMode& server,
                       const std::string& slot);

// The defaults have no issuer: the slot is not printed without its settings,
// whether the file cannot be read or is not there at all.
void CheckSettingsRead(const TIniFile& ini);

// The print dialog's two choices given on the command line: --tax incl|excl
// and --company 1|2, each unset until given.
struct ChoiceArguments {
    std::optional<int> taxChoice;
    std::optional<int> companyChoice;
};

// Takes `option value` when the option is --tax or --company: nothing when
// taken, the message (UTF-8) for a value neither takes; "" when `option` is
// neither of them.
std::optional<std::string> TakeChoiceOption(const std::string& option, const std::string& value,
                                            ChoiceArguments& choices);

// The usage lines of --tax and --company (UTF-8).
std::string ChoiceOptionsUsage();

// The choices to print with: those given, else those of the family's last
// print from the dialog. A second set stored while the settings have none
// gives the first, as the dialog would; --company 2 then is a Failure.
TStoredChoices ChoicesFor(const ChoiceArguments& given, const TIniFile& ini, PrintKind kind,
                          const TOptionRec& options);

// The settings as the window reads them, each problem with them told on
// `err`; a Failure when they name a server in a way that was refused.
TStoredSettings CommandSettings(std::ostream& err);

// TellingFailures for a command over a database: its errors told as the
// database being out of use.
int TellingDatabaseFailures(std::ostream& err, const std::function<int()>& command);

// Runs `command` and returns its exit code; a Failure, a conversion error or
// a write error it ends with is told on `err` and makes it 1 (nothing written).
int TellingFailures(std::ostream& err, const std::function<int()>& command);

} // namespace commandsupport

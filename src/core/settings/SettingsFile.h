// The keys of the settings file that hold the options: one table with every
// key, its section, its default and whether the save button writes it. Loading
// and saving both walk this table, so a key and its default live in one place.
#pragma once

#include "core/platform/IniFile.h"
#include "core/settings/OptionRec.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// In the order of the key table; the saved ones are written in this order.
// ReadStoredSettings gives the order they are read in at start.
enum class SettingKey {
    Reduce,
    OW_Check,
    TabNote,
    K_code,
    Meisyo,
    Adrs1,
    Adrs2,
    Telno,
    Furi1,
    Furi2,
    Syohi,
    Gengo,
    Keisyo,
    Skip1v,
    Skip1h,
    Skip21,
    Skip22,
    Meisyo2,
    Adrs1_2,
    Adrs2_2,
    Telno2,
    Furi1_2,
    Furi2_2,
    Tourokuno2,
    Info1,
    Info2,
    Drive,
    Meisai,
    Goukei,
    PrnPos,
    Tourokuno,
    Syohi2,
    Hasu,
    Hikae,
    Uchizei,
    Connection,
    SeiriFormat,
};

// What a stored text must convert to.
enum class SettingKind { Text, Integer, Real };

struct TSettingKey {
    SettingKey id;
    const char* section;
    const char* name;
    std::string (*defaultText)(); // code page 932
    SettingKind kind;
    bool saved; // written by the save button
};

// Every key, in reading order.
std::span<const TSettingKey> SettingKeys();
const TSettingKey& Setting(SettingKey id);

// Reads keys from one open settings file. A stored integer or real text that
// does not convert is reported once, naming the file, the section, the key and
// the text (BadSettingMessage), and the key's default stands in for it.
class TSettingsReader final {
  public:
    using ConversionReport = std::function<void(const std::string& message)>;
    TSettingsReader(const TIniFile& ini, ConversionReport report);

    // The stored text, or the default when the key is missing. Integer and
    // real keys come back unchanged when they convert.
    std::string Text(SettingKey id) const;
    std::int32_t Integer(SettingKey id) const;

    const std::string& FileName() const { return m_ini.FileName(); }

  private:
    const TIniFile& m_ini;
    ConversionReport m_report;
};

// "Kestrin.INI の [Option] Skip1v の値「x」は数値ではありません。既定値を使います。"
// (code page 932) for the file at `iniPath`.
std::string BadSettingMessage(const std::string& iniPath, const TSettingKey& key,
                              const std::string& text);

// The note shown at start for a settings file written in UTF-8 (code page
// 932); nothing for one in code page 932.
std::optional<std::string> EncodingMessage(const std::string& iniPath, IniEncoding encoding);

// Section "ExeMode".
TRunOptions ReadRunOptions(const TSettingsReader& reader);
// Section "Option2": the second company set and the names of both sets. Its
// registration number is kept when its form is right (see UsableTourokuno).
void ReadCompany2(const TSettingsReader& reader, TOptionRec& options);

// Section "Database": where the documents shared by several PCs live. The
// environment variable KESTRIN_DATABASE, when set (even empty), stands for
// the key. A value holding a password, or one libpq cannot read, is refused:
// `Connection` is then empty and `Refused` says why (code page 932), and the
// caller shows it rather than use the local files unasked. Neither the value
// nor a part of it goes into the message.
struct TDatabaseSetting {
    std::string Connection; // UTF-8: a libpq connection string or service name; empty: local files
    std::string Refused;
};
TDatabaseSetting ReadDatabaseSetting(const TSettingsReader& reader, const char* environment);

// Writes every saved key in table order, each with the text `valueOf` gives,
// replacing the file once. A failed write raises EWriteError, and when
// `valueOf` raises, nothing is written; the file is then as it was.
void WriteSettings(TIniFile& ini, const std::function<std::string(SettingKey)>& valueOf);

// The message when the settings file exists but cannot be read: it names the
// file and the reason, and says that the defaults are used.
std::string SettingsUnreadableMessage(const std::string& path, const std::string& problem);

// A file-system path (UTF-8) from its code page 932 text in the settings
// file, where 0x5C is the backslash.
std::string PathFromSetting(const std::string& stored);

// Key Drive and the data directory. The stored text is code page 932, the
// data directory a file-system path (bytes of the locale, UTF-8) without a
// trailing slash, the root held as "" and stored as "/". An empty Drive
// stands for the default data directory, whose name code page 932 may not
// hold (a home folder like ".../müller").
std::string DataPathFromDrive(const std::string& drive);
// Nothing when the path has a character code page 932 cannot hold (the
// default data directory excepted).
std::optional<std::string> DriveFromDataPath(const std::string& dataPath);

/*
 * Maps the settings file to typed values and back by way of one key table, which gives each
 * setting its section, name, default, kind and whether a save writes it. Reads go through
 * TSettingsReader, which reports a value that does not convert and uses the default instead. The
 * functions after it fill the run options, the second company set and the database choice from
 * such a reader. Saving gathers the flagged keys and writes them in one call, and the path
 * functions translate between the Drive entry and a data directory.
 */
#include "core/settings/SettingsFile.h"

#include "core/db/PgConnection.h"
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/settings/Tourokuno.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* kExeMode = "ExeMode";
constexpr const char* kOption = "Option";
constexpr const char* kOption2 = "Option2";
constexpr const char* kDatabase = "Database";

std::string Empty() {
    return {};
}
std::string Zero() {
    return "0";
}
std::string One() {
    return "1";
}
std::string BlankZero() {
    return " 0";
}
// The default data directory, or empty (which stands for it) when code page
// 932 cannot hold its name, as under a home folder like ".../müller".
std::string DefaultDrive() {
    return cp932::FromUtf8(paths::DefaultDataPath()).value_or(std::string());
}

using K = SettingKey;
using Kind = SettingKind;

// Setting() uses the enum value as an index, so the rows must stand in the order of SettingKey,
// and a new key goes at the same place in both. WriteSettings also follows this order. Defaults
// are functions, so the default data directory is looked up when it is asked for. Option and
// Option2 share entry names, so a name identifies an entry only together with its section.
const std::array<TSettingKey, 37> kKeys{{
    {K::Reduce, kExeMode, "Reduce", [] { return Sj("値　引　き"); }, Kind::Text, false},
    {K::OW_Check, kExeMode, "OW_Check", One, Kind::Integer, false},
    {K::TabNote, kExeMode, "TabNote", Zero, Kind::Integer, false},
    {K::K_code, kExeMode, "K_code", One, Kind::Integer, false},
    {K::Meisyo, kOption, "Meisyo", Empty, Kind::Text, true},
    {K::Adrs1, kOption, "Adrs1", Empty, Kind::Text, true},
    {K::Adrs2, kOption, "Adrs2", Empty, Kind::Text, true},
    {K::Telno, kOption, "Telno", Empty, Kind::Text, true},
    {K::Furi1, kOption, "Furi1", Empty, Kind::Text, true},
    {K::Furi2, kOption, "Furi2", Empty, Kind::Text, true},
    {K::Syohi, kOption, "Syohi", [] { return std::string("3"); }, Kind::Integer, true},
    {K::Gengo, kOption, "Gengo", Empty, Kind::Text, true},
    {K::Keisyo, kOption, "Keisyo", Empty, Kind::Text, true},
    {K::Skip1v, kOption, "Skip1v", BlankZero, Kind::Real, true},
    {K::Skip1h, kOption, "Skip1h", BlankZero, Kind::Real, true},
    {K::Skip21, kOption, "Skip21", BlankZero, Kind::Real, true},
    {K::Skip22, kOption, "Skip22", BlankZero, Kind::Real, true},
    {K::Meisyo2, kOption2, "Meisyo", Empty, Kind::Text, false},
    {K::Adrs1_2, kOption2, "Adrs1", Empty, Kind::Text, false},
    {K::Adrs2_2, kOption2, "Adrs2", Empty, Kind::Text, false},
    {K::Telno2, kOption2, "Telno", Empty, Kind::Text, false},
    {K::Furi1_2, kOption2, "Furi1", Empty, Kind::Text, false},
    {K::Furi2_2, kOption2, "Furi2", Empty, Kind::Text, false},
    {K::Tourokuno2, kOption2, "Tourokuno", Empty, Kind::Text, false},
    {K::Info1, kOption2, "Info1", [] { return Sj("自社情報1"); }, Kind::Text, false},
    {K::Info2, kOption2, "Info2", [] { return Sj("自社情報2"); }, Kind::Text, false},
    {K::Drive, kOption, "Drive", DefaultDrive, Kind::Text, true},
    {K::Meisai, kOption, "Meisai", Zero, Kind::Integer, true},
    {K::Goukei, kOption, "Goukei", Zero, Kind::Integer, true},
    {K::PrnPos, kOption, "PrnPos", BlankZero, Kind::Integer, true},
    // Written after the keys of older versions, so their files read the same.
    {K::Tourokuno, kOption, "Tourokuno", Empty, Kind::Text, true},
    {K::Syohi2, kOption, "Syohi2", [] { return std::string("8"); }, Kind::Integer, true},
    {K::Hasu, kOption, "Hasu", Zero, Kind::Integer, true},
    {K::Hikae, kOption, "Hikae", One, Kind::Integer, true},
    {K::Uchizei, kOption, "Uchizei", Zero, Kind::Integer, true},
    {K::Connection, kDatabase, "Connection", Empty, Kind::Text, false},
    {K::SeiriFormat, kOption, "SeiriFormat", Empty, Kind::Text, true},
}};

// Raises EConvertError when `text` is not of `kind`.
void CheckConverts(SettingKind kind, const std::string& text) {
    switch (kind) {
    case SettingKind::Text:
        return;
    case SettingKind::Integer:
        StrToInt(text);
        return;
    case SettingKind::Real:
        ParseReal(text);
        return;
    }
}

// U+00A5 is how code page 932 shows 0x5C; in a path it is the backslash.
std::string YenToBackslash(const std::string& utf8) {
    static const std::string yen = "\u00A5";
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        // The yen sign takes two bytes in UTF-8, and its first byte cannot occur inside another
        // character, so a byte-wise scan finds only whole signs.
        if (utf8.compare(i, yen.size(), yen) == 0) {
            out += '\\';
            i += yen.size();
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

// The file name of a settings file, code page 932.
std::string ShownFileName(const std::string& iniPath) {
    const std::string file = std::filesystem::path(iniPath).filename().string();
    // A name that code page 932 cannot hold is shown in its original bytes rather than left out.
    return cp932::FromUtf8(file).value_or(file);
}

} // namespace

std::span<const TSettingKey> SettingKeys() {
    return kKeys;
}

const TSettingKey& Setting(SettingKey id) {
    const TSettingKey& key = kKeys[static_cast<std::size_t>(id)];
    assert(key.id == id && "the key table follows the order of SettingKey");
    return key;
}

TSettingsReader::TSettingsReader(const TIniFile& ini, ConversionReport report)
    : m_ini(ini), m_report(std::move(report)) {}

std::string TSettingsReader::Text(SettingKey id) const {
    const TSettingKey& key = Setting(id);
    std::string text = m_ini.ReadString(key.section, key.name, key.defaultText());
    try {
        CheckConverts(key.kind, text);
    } catch (const EConvertError&) {
        // An entry such as Goukei=abc is reported and read as "0". Nothing remembers the report,
        // so each further read of the key reports again.
        m_report(BadSettingMessage(m_ini.FileName(), key, text));
        return key.defaultText();
    }
    return text;
}

std::string BadSettingMessage(const std::string& iniPath, const TSettingKey& key,
                              const std::string& text) {
    const std::string file = ShownFileName(iniPath);
    // Text keys pass the check in every case, so from TSettingsReader::Text a kind other than
    // Integer is Real.
    const char* what =
        key.kind == SettingKind::Integer ? "」は整数ではありません。" : "」は数値ではありません。";
    return file + Sj(" の [") + key.section + "] " + key.name + Sj(" の値「") + text + Sj(what) +
           Sj("既定値を使います。");
}

std::int32_t TSettingsReader::Integer(SettingKey id) const {
    // Text has replaced a bad value by now, but the default it returns then is not checked again,
    // so every Integer row needs a default StrToInt accepts, the blank in " 0" included.
    return StrToInt(Text(id));
}

std::optional<std::string> EncodingMessage(const std::string& iniPath, IniEncoding encoding) {
    const std::string file = ShownFileName(iniPath);
    switch (encoding) {
    case IniEncoding::Cp932:
        return std::nullopt;
    case IniEncoding::Utf8:
        return file +
               Sj(" は UTF-8 で書かれています。Shift-JIS に読み替えて使い、次に保存するときに "
                  "Shift-JIS (CR LF) で書き直します。");
    case IniEncoding::Utf8NotConvertible:
        return file +
               Sj(" は UTF-8 で書かれ、Shift-JIS にない文字を含みます。その文字は「？」として"
                  "読み、このファイルには保存しません。Shift-JIS (CR LF) で保存し直して下さい。");
    }
    return std::nullopt;
}

TRunOptions ReadRunOptions(const TSettingsReader& reader) {
    TRunOptions run;
    run.Reduce = reader.Text(K::Reduce);
    run.OW_Check = reader.Integer(K::OW_Check);
    run.TabNote = reader.Integer(K::TabNote);
    run.K_code = reader.Integer(K::K_code);
    return run;
}

void ReadCompany2(const TSettingsReader& reader, TOptionRec& options) {
    // Fills only Company2 and the two set names; Company1 and the other options keep what they
    // hold.
    TCompanyInfo& company = options.Company2;
    company.Meisyo = reader.Text(K::Meisyo2);
    company.Adrs1 = reader.Text(K::Adrs1_2);
    company.Adrs2 = reader.Text(K::Adrs2_2);
    company.Telno = reader.Text(K::Telno2);
    company.Furi1 = reader.Text(K::Furi1_2);
    company.Furi2 = reader.Text(K::Furi2_2);
    company.Tourokuno = UsableTourokuno(reader.Text(K::Tourokuno2));
    options.Info1 = reader.Text(K::Info1);
    options.Info2 = reader.Text(K::Info2);
}

TDatabaseSetting ReadDatabaseSetting(const TSettingsReader& reader, const char* environment) {
    // A variable that is set but empty still wins over the file, and so turns off a Connection
    // entry there. The file's text is converted from code page 932, the variable is taken as it
    // is.
    const std::string value =
        environment ? std::string(environment) : cp932::ToUtf8(reader.Text(K::Connection));
    if (value.empty()) {
        return {};
    }
    const std::string where =
        environment ? Sj("環境変数 KESTRIN_DATABASE")
                    : ShownFileName(reader.FileName()) + Sj(" の [Database] Connection");
    switch (db::CheckConnectionSetting(value)) {
    case db::ConnectionCheck::Usable:
        return {value, {}};
    case db::ConnectionCheck::HasPassword:
        // A refused value leaves the first member empty and puts the reason in the second. The
        // text names the source and the cause but does not repeat the value, which would show the
        // password.
        return {{},
                where + Sj("にパスワードが書かれています。パスワードはそこに書かず、"
                           "~/.pgpass (PostgreSQL のパスワードファイル) に書いて下さい。"
                           "この値は使わず、サーバーには接続しません。")};
    case db::ConnectionCheck::Unreadable:
        return {{},
                where + Sj("の値は PostgreSQL の接続文字列としても、サービス名としても読めません。"
                           "この値は使わず、サーバーには接続しません。")};
    }
    return {};
}

void WriteSettings(TIniFile& ini, const std::function<std::string(SettingKey)>& valueOf) {
    std::vector<TIniEntry> entries;
    // All values are gathered before the write, so an exception from valueOf, such as the one
    // SavedOptionText raises for a directory it cannot store, leaves the file as it was. No row of
    // ExeMode, Option2 or Database is flagged, so a save passes none of them.
    for (const TSettingKey& key : kKeys) {
        if (key.saved) {
            entries.push_back({key.section, key.name, valueOf(key.id)});
        }
    }
    ini.WriteStrings(entries);
}

std::string SettingsUnreadableMessage(const std::string& path, const std::string& problem) {
    return Format(Sj("設定ファイル %s を読み込めません。\n%s\n既定の設定で起動します。"),
                  {paths::ForMessage(path), problem});
}

std::string PathFromSetting(const std::string& stored) {
    // The conversion has to come first: in code page 932 the second byte of some characters is
    // 0x5C, as in 表 (0x95 0x5C), and a replacement on the raw bytes would break them.
    return YenToBackslash(cp932::ToUtf8(stored));
}

std::string DataPathFromDrive(const std::string& drive) {
    if (drive.empty()) {
        return paths::DefaultDataPath();
    }
    return paths::NormalizeDataPath(PathFromSetting(drive));
}

std::optional<std::string> DriveFromDataPath(const std::string& dataPath) {
    // In memory the empty path is the root, but in the file an empty Drive is the default
    // directory, so the root needs a text of its own.
    if (dataPath.empty()) {
        return "/";
    }
    if (auto drive = cp932::FromUtf8(dataPath)) {
        return drive;
    }
    // Reached when code page 932 cannot hold the path. The default directory can still be saved as
    // empty text, which DataPathFromDrive reads back as the default; another directory gives
    // nothing, which DriveText turns into a write error.
    if (dataPath == paths::DefaultDataPath()) {
        return std::string();
    }
    return std::nullopt;
}

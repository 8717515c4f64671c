// The options page's fields: loading them from the settings file, storing
// them into the settings in memory, saving them, and what they hold before
// the controls are made.
#include "ui/settings/OptionsPage.h"

#include "core/doc/NumText.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/settings/OptionFields.h"
#include "core/settings/StoredSettings.h"
#include "core/settings/Tourokuno.h"
#include "core/usecases/DocumentNumber.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/MessageBox.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <cassert>

// Moves the options between the settings file, the settings in memory and the page's fields.
// Loading fills the state and the fields from the file, then runs StoreOptionPage, so what the
// fields hold is stored as if it had been typed; saving writes the fields to the file and then
// stores them the same way. Text, SetText, SelectItem and Selected work both before and after the
// controls are made: m_body tells which, and m_texts and the held indexes stand in for the
// controls until then.
void OptionsPage::LoadOptions() {
    std::string problem;
    {
        const TIniFile ini(SettingsFilePath());
        problem = ini.ReadProblem();
        if (!problem.empty()) {
            // The text is prepared here but shown after the fields are filled; until then it also
            // serves as the mark that sets SettingsUnreadable.
            problem = SettingsUnreadableMessage(ini.FileName(), problem);
        } else if (const auto note = EncodingMessage(ini.FileName(), ini.Encoding())) {
            ShowMessage(*note, MsgIcon::Warning, MsgButtons::OK, this);
        }
        const TStoredSettings stored = ReadStoredSettings(
            ini, [this](const std::string& message) { ReportBadSetting(message); });
        m_state.Run = stored.Run;
        m_state.Options = stored.Options;
        m_state.DataPath = stored.DataPath;
        m_state.Database = stored.Database;
        for (const TextField& field : kTextFields) {
            SetText(field.key, stored.Texts.at(field.key));
        }
        // Read back through Text, so the loop above must have filled the fields first.
        m_state.LastSyohi = StrToInt(Text(SettingKey::Syohi));
        // A stored number was kept when it was saved: no question for it.
        m_keptTourokuno = NormaliseTourokuno(Text(SettingKey::Tourokuno));
        SetFileDir(m_state.DataPath);
        SelectItem(m_meisai, m_meisaiIndex, stored.Options.Meisai);
        SelectItem(m_goukei, m_goukeiIndex, stored.Options.Goukei);
        // Called directly: a list gives no change signal when its index stays the same, and before
        // the controls are made there is no list to give one.
        O_goukeiChange();
        ShowPrnPos();
        SelectItem(m_hasu, m_hasuIndex, stored.Options.Hasu);
        SelectItem(m_uchizei, m_uchizeiIndex, stored.Options.Uchizei);
    }
    m_state.SettingsUnreadable = !problem.empty();
    if (m_state.SettingsUnreadable) {
        ShowMessage(problem, MsgIcon::Error, MsgButtons::OK, this);
    } else if (const auto warning = CompanyNameMissingMessage(Text(SettingKey::Meisyo))) {
        ShowMessage(*warning, MsgIcon::Warning, MsgButtons::Yes, this);
    }
    StoreOptionPage();
}

void OptionsPage::StoreOptionPage() {
    TOptionRec& options = m_state.Options;
    // Copied before StoreOptionTexts can write the field's text over it, since the check below
    // needs the earlier pattern to go back to.
    const std::string pattern = options.SeiriFormat;
    StoreOptionTexts([this](SettingKey key) { return Text(key); }, options);
    // A refused pattern is not taken: new documents keep the one before.
    if (!NumberPatternProblem(options.SeiriFormat).empty()) {
        options.SeiriFormat = pattern;
    }
    StoreChoices(options);
}

void OptionsPage::SaveOptions() {
    {
        TIniFile ini(SettingsFilePath());
        // A copy takes the list choices for writing, so m_state.Options stays as it is until
        // StoreOptionPage runs below.
        TOptionRec shown = m_state.Options;
        StoreChoices(shown);
        const auto pageText = [this](SettingKey key) { return Text(key); };
        WriteSettings(ini, [&](SettingKey key) {
            return SavedOptionText(key, pageText, shown, m_state.DataPath, ini.FileName());
        });
    }
    StoreOptionPage();
}

void OptionsPage::NormaliseOffsets() {
    for (const SettingKey key : PageTextKeys()) {
        if (IsOffsetKey(key)) {
            // Parsed and written back, so the field shows the number that was understood, in the
            // form OffsetText gives it.
            SetText(key, OffsetText(ParseReal(Text(key))));
        }
    }
}

void OptionsPage::SelectItem(QComboBox* list, int& held, int index) {
    // Held even when the list exists; the list itself is touched only once m_body is set.
    held = index;
    if (m_body) {
        list->setCurrentIndex(held);
    }
}

int OptionsPage::Selected(const QComboBox* list, int held) const {
    // Once the controls exist the list is asked, because the held index does not follow what the
    // user picks there.
    return m_body ? list->currentIndex() : held;
}

void OptionsPage::StoreChoices(TOptionRec& options) const {
    options.Meisai = Selected(m_meisai, m_meisaiIndex);
    options.Goukei = Selected(m_goukei, m_goukeiIndex);
    options.Hasu = Selected(m_hasu, m_hasuIndex);
    // Only index 1 counts as 1. A list with nothing selected gives -1, which becomes 0 here, while
    // the three choices above pass their index on unchanged.
    options.Uchizei = Selected(m_uchizei, m_uchizeiIndex) == 1 ? 1 : 0;
}

ByteEdit* OptionsPage::Edit(SettingKey key) const {
    for (const TextField& field : kTextFields) {
        if (field.key == key) {
            return this->*field.edit;
        }
    }
    // The key must be one of kTextFields: Text and SetText use the result without checking it for
    // null.
    assert(false && "a key of the page's text fields");
    return nullptr;
}

SettingKey OptionsPage::KeyOf(const ByteEdit* edit) const {
    for (const TextField& field : kTextFields) {
        if (this->*field.edit == edit) {
            return field.key;
        }
    }
    assert(false && "one of the page's text fields");
    return SettingKey::Meisyo;
}

std::string OptionsPage::Text(SettingKey key) const {
    if (m_body) {
        return Edit(key)->Bytes();
    }
    const auto found = m_texts.find(key);
    // A key that was never set reads as an empty text.
    return found == m_texts.end() ? std::string() : found->second;
}

void OptionsPage::SetText(SettingKey key, const std::string& text) {
    m_texts[key] = text;
    if (m_body) {
        Edit(key)->SetBytes(text);
    }
}

void OptionsPage::ReportBadSetting(const std::string& message) {
    ShowMessage(message, MsgIcon::Error, MsgButtons::OK, this);
}

std::string OptionsPage::GengoText() const {
    return Text(SettingKey::Gengo);
}

std::string OptionsPage::KeisyoText() const {
    return Text(SettingKey::Keisyo);
}

void OptionsPage::SetFileDir(const std::string& path) {
    m_fileDirPath = path;
    if (!m_body) {
        return;
    }
    // An empty path is shown as "/" while m_fileDirPath stays empty. The path is held as bytes in
    // the file system's encoding, hence decodeName.
    m_fileDir->setText(QFile::decodeName(QByteArray::fromStdString(path.empty() ? "/" : path)));
}

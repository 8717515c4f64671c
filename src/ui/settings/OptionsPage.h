// The options page (オプション): company details, tax rate, era, honorific,
// print offsets, form types and the data directory; the settings file. Its
// controls are made when the page is first shown (or first needed); until
// then the page holds what it would show, and the settings are in TMainState.
// Its rules are in core/settings (OptionFields, Tourokuno) and, for the
// document number's pattern, core/usecases (DocumentNumber); its code is split
// into the controls (OptionsPage.cpp), their layout (OptionsPageLayout.cpp),
// loading and saving (OptionsPageLoad.cpp), keys (OptionsPageKeys.cpp) and
// the leave checks and clicks (OptionsPageChecks.cpp).
#pragma once

#include "core/settings/SettingsFile.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TMainState;
struct TOptionRec;
struct TTourokunoLeave;
class ByteEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class OptionsPage final : public QWidget {
    Q_OBJECT

  public:
    using PageKeyFn = std::function<bool(int qtKey)>;
    OptionsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent = nullptr);
    ~OptionsPage() override;

    // Makes the controls and shows what the page holds in them, once.
    void EnsureBuilt();

    void LoadOptions();
    void StoreOptionPage();
    void SaveOptions();
    // Leave check of the tax-rate field; also run before printing.
    void O_syohiExit();
    // Leave check of the registration number; also run before printing.
    // False while the number is of the wrong form, or its check digit does
    // not agree and the user did not keep it.
    bool O_tourokunoExit();
    // Texts of O_gengo and O_Keisyo (code page 932).
    std::string GengoText() const;
    std::string KeisyoText() const;
    // Shows the data directory in the read-only FileDir.
    void SetFileDir(const std::string& path);
    // The red "SAVE OK" label.
    QLabel* OkMsg();
    // Focus into the first field, O_meisyo.
    void FocusFirst();

  signals:
    // The settings were stored by "この設定を記憶".
    void Saved();
    // The user asked for another data directory.
    void ChooseDataDirRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The page's fields that hold a stored text unchanged, in the order of
    // PageTextKeys.
    struct TextField {
        SettingKey key;
        ByteEdit* OptionsPage::*edit;
    };
    static const std::array<TextField, 16> kTextFields;

    void CreateControls();
    void LayOutControls();
    void ConnectHandlers();
    QLabel* Caption(const char* utf8);
    void NameFields();

    void Button1Click();
    void OptionKeyPress(ByteEdit* edit);
    bool OptionKeyDown(int qtKey);
    void O_skipExit();
    void O_goukeiChange();
    void O_PrnPosClick();
    // The parts button's caption for the value held.
    void ShowPrnPos();
    void O_syohiEnter();
    // Shows what leaving the registration number found; true when the
    // number stands.
    bool KeepsTourokuno(const TTourokunoLeave& leave);
    // Leave check of the document number's pattern: one whose numbers cannot
    // fit the number's bytes is refused with the reason, and the focus goes
    // back to mend it. False while it is refused.
    bool O_seiriFormatExit();

    void NormaliseOffsets();
    // The list's item `index` (-1 none); `held` keeps it until the list is made.
    void SelectItem(QComboBox* list, int& held, int index);
    int Selected(const QComboBox* list, int held) const;
    // The lists' choices into `options`.
    void StoreChoices(TOptionRec& options) const;
    // The text of a text field, from the field once it is made.
    ByteEdit* Edit(SettingKey key) const;
    SettingKey KeyOf(const ByteEdit* edit) const;
    std::string Text(SettingKey key) const;
    void SetText(SettingKey key, const std::string& text);
    void ReportBadSetting(const std::string& message);
    bool IsOptionEdit(QObject* object) const;
    std::vector<QWidget*> KeyDownWidgets() const;

    TMainState& m_state;
    PageKeyFn m_pageKey;

    QWidget* m_body = nullptr; // holds the controls once they are made
    // What the controls show once they are made.
    std::map<SettingKey, std::string> m_texts;
    int m_meisaiIndex = 0;
    int m_goukeiIndex = 0;
    int m_hasuIndex = 0;
    int m_uchizeiIndex = 0;
    std::string m_fileDirPath;
    std::string m_prnPosCaption = "UCB"; // as designed, until a click sets it

    ByteEdit* m_meisyo = nullptr;
    ByteEdit* m_adrs1 = nullptr;
    ByteEdit* m_adrs2 = nullptr;
    ByteEdit* m_telno = nullptr;
    ByteEdit* m_furi1 = nullptr;
    ByteEdit* m_furi2 = nullptr;
    ByteEdit* m_tourokuno = nullptr;
    ByteEdit* m_syohi = nullptr;
    ByteEdit* m_syohi2 = nullptr;
    ByteEdit* m_seiriFormat = nullptr;
    QComboBox* m_hasu = nullptr;
    QComboBox* m_uchizei = nullptr;
    ByteEdit* m_gengo = nullptr;
    QComboBox* m_keisyo = nullptr;
    ByteEdit* m_keisyoEdit = nullptr;
    QPushButton* m_dirSelect = nullptr;
    ByteEdit* m_skip1v = nullptr;
    ByteEdit* m_skip1h = nullptr;
    ByteEdit* m_skip2v = nullptr;
    ByteEdit* m_skip2h = nullptr;
    QComboBox* m_meisai = nullptr;
    QComboBox* m_goukei = nullptr;
    QLineEdit* m_fileDir = nullptr;
    QPushButton* m_prnPos = nullptr;
    QPushButton* m_button1 = nullptr;
    QLabel* m_okMsg = nullptr;

    std::array<ByteEdit*, 15> m_edits{};
    // The registration number the user chose to keep although its check
    // digit does not agree, so leaving the field does not ask again.
    std::string m_keptTourokuno;
};

// The options page (オプション): company details, tax rate, era, honorific,
// print offsets, form types and the data directory; the settings file.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

struct TMainState;
class QLabel;

class OptionsPage final : public QWidget {
    Q_OBJECT

  public:
    using PageKeyFn = std::function<bool(int qtKey)>;
    OptionsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent = nullptr);

    void LoadOptions();
    void StoreOptionPage();
    void SaveOptions();
    // Leave check of the tax-rate field; also run before printing.
    void O_syohiExit();
    // Texts of O_gengo and O_Keisyo (code page 932).
    std::string GengoText() const;
    std::string KeisyoText() const;
    // Shows the data directory in the read-only FileDir.
    void SetFileDir(const std::string& path);
    // The red "SAVE OK" label.
    QLabel* OkMsg() const;
    // Focus into the first field, O_meisyo.
    void FocusFirst();

  signals:
    // The settings were stored by "この設定を記憶".
    void Saved();
    // The user asked for another data directory.
    void ChooseDataDirRequested();

  private:
    TMainState& m_state;
    PageKeyFn m_pageKey;
};

// The address page (宛名情報): the document header's fields, Tag-order
// movement, the date and postal-code checks and the three-line remark memo.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

struct TMainState;

class AddressPage final : public QWidget {
    Q_OBJECT

  public:
    using PageKeyFn = std::function<bool(int qtKey)>;
    AddressPage(TMainState& state, PageKeyFn pageKey, QWidget* parent = nullptr);

    void ShowHeader();
    void ReadHeader();
    // Captions of the era label before the year and the honorific after the
    // name (code page 932).
    void SetEraLabels(const std::string& gengo, const std::string& keisyo);
    // Gives the remark memo its three empty lines (after the document is cleared).
    void ResetMemo();
    // Focus into the first field, K_code.
    void FocusFirst();

  private:
    TMainState& m_state;
    PageKeyFn m_pageKey;
};

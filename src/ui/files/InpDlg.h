// The one-line input dialog: a comment when saving, a search text when
// opening. At most 32 bytes, input method on.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

class ByteEdit;
class QPushButton;
class QStatusBar;

class TfmInpDlg final : public QDialog {
    Q_OBJECT

  public:
    explicit TfmInpDlg(QWidget* parent = nullptr);

    // Texts in code page 932.
    void SetCaption(const std::string& caption);
    void SetStatus(const std::string& status);
    void SetText(const std::string& text);
    std::string Text() const;

    // Shows the dialog modally: the text typed, or nothing on Cancel. Under a
    // test script the answer comes from the script instead.
    static std::optional<std::string> Ask(const std::string& caption, const std::string& status,
                                          const std::string& text, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    ByteEdit* m_edit = nullptr;
    QStatusBar* m_stsBar = nullptr;
};

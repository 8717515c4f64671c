// A single-line edit that counts its input limit in code page 932 bytes,
// refuses characters outside code page 932 with a beep, and has one of the
// three input-method modes.
#pragma once

#include <QLineEdit>
#include <QSet>
#include <QValidator>

#include <optional>
#include <string>

enum class ImeMode {
    Open,     // on when the field gets the focus (a hint only on Linux)
    Closed,   // off, but the user may turn it on (a hint only on Linux)
    Disabled, // cannot be used: the field refuses the input method
};

void SetImeMode(QWidget* widget, ImeMode mode);

class ByteEdit final : public QLineEdit {
    Q_OBJECT

  public:
    explicit ByteEdit(QWidget* parent = nullptr);
    ByteEdit(const char* objectName, int tag, int byteLimit, ImeMode ime,
             QWidget* parent = nullptr);

    // 0 means no limit. The limit applies to typing, pasting and input-method
    // commits; SetBytes shows any text whole.
    int ByteLimit() const { return m_byteLimit; }
    // The input-method mode; it also makes the field half-width when
    // "Disabled" and not otherwise.
    void SetIme(ImeMode mode);
    ImeMode Ime() const { return m_ime; }
    // A half-width field turns the full-width forms of ASCII characters that
    // still arrive (pasted, or from an input method that stayed on) into
    // their half-width forms.
    void SetHalfWidth(bool halfWidth) { m_halfWidth = halfWidth; }
    // Commas (thousands separators of an amount) do not count against the
    // limit, so a field of 8 bytes takes "1,000,000".
    void SetCommasUncounted(bool uncounted) { m_commasUncounted = uncounted; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The text as code page 932 bytes, and setting it from them. A field
    // whose whole text is selected keeps the new text selected.
    std::string Bytes() const;
    void SetBytes(const std::string& cp932);

    // What an edit that turns the field's text into `edited` leaves: the
    // text before it with the inserted part cut to what fits (whole
    // characters of code page 932 within the limit), and the cursor after
    // what was kept. Nothing when none of the inserted text fits. A text the
    // field held before (brought back by undo or redo) is admitted whole.
    struct TAdmitted {
        QString text;
        int cursor = 0;
        bool cut = false;
    };
    std::optional<TAdmitted> Admit(const QString& edited, int cursor) const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  protected:
    // Typing, pasting, input-method commits and drops: an edit that must be
    // cut or changed is refused as it came and made again as admitted, so
    // that it is one step of the undo history like any other.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    class Validator;
    QValidator::State Validate(QString& input, int& pos);
    bool Fits(const QString& text, bool shownWider) const;
    // The code units of `inserted`, whole characters, that fit between `kept`
    // and `after`.
    qsizetype FittingLength(const QString& kept, const QString& inserted, const QString& after,
                            bool shownWider) const;
    std::optional<TAdmitted> BlanksReplaced(const QString& before, const QString& inserted) const;
    template <typename Handler> void AdmitEdit(Handler handler);

    int m_tag = 0;
    int m_byteLimit = 0;
    QString m_lastText; // the text before the running edit
    // Every text the field has held since the program set it: undo and redo
    // bring back one of them whole.
    QSet<QString> m_heldTexts;
    bool m_handlingEdit = false;         // one of the handlers above is running
    std::optional<TAdmitted> m_admitted; // what it leaves instead of its edit
    bool m_settingBytes = false;
    bool m_halfWidth = false;
    bool m_commasUncounted = false;
    ImeMode m_ime = ImeMode::Closed;
};

// A single-line edit that counts its input limit in code page 932 bytes,
// refuses characters outside code page 932 with a beep, and has one of the
// three input-method modes.
#pragma once

#include <QLineEdit>

#include <string>

enum class ImeMode {
    Open,     // on when the field gets the focus
    Closed,   // off, but the user may turn it on
    Disabled, // cannot be used
};

void SetImeMode(QWidget* widget, ImeMode mode);

class ByteEdit final : public QLineEdit {
    Q_OBJECT

  public:
    explicit ByteEdit(QWidget* parent = nullptr);
    ByteEdit(const char* objectName, int tag, int byteLimit, ImeMode ime,
             QWidget* parent = nullptr);

    // 0 means no limit. The limit applies to typing and pasting only;
    // SetBytes shows any text whole.
    int ByteLimit() const { return m_byteLimit; }
    void SetIme(ImeMode mode);
    ImeMode Ime() const { return m_ime; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The text as code page 932 bytes, and setting it from them.
    std::string Bytes() const;
    void SetBytes(const std::string& cp932);
    // Whether an edit may leave `text` in the field: code page 932 only, and
    // no growth beyond the limit. A text set by the program is taken whole.
    bool Takes(const QString& text) const;

  private:
    int m_tag = 0;
    int m_byteLimit = 0;
    int m_shownBytes = 0;
    bool m_settingBytes = false;
    ImeMode m_ime = ImeMode::Closed;
};

#include "platform/widgets/ByteEdit.h"

#include "platform/widgets/QtText.h"

#include <QApplication>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>

namespace {

// Refuses an edit whose text has a character outside code page 932 or more
// bytes than the limit, with a beep; what was there stays.
class ByteLimitValidator final : public QValidator {
  public:
    explicit ByteLimitValidator(const ByteEdit* edit) : QValidator(nullptr), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        if (!m_edit->Takes(input)) {
            QApplication::beep();
            return Invalid;
        }
        return Acceptable;
    }

  private:
    const ByteEdit* m_edit;
};

} // namespace

void SetImeMode(QWidget* widget, ImeMode mode)
{
    widget->setAttribute(Qt::WA_InputMethodEnabled, mode != ImeMode::Disabled);
    widget->setInputMethodHints(mode == ImeMode::Open ? Qt::ImhNone : Qt::ImhPreferLatin);
}

ByteEdit::ByteEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* validator = new ByteLimitValidator(this);
    validator->setParent(this);
    setValidator(validator);
    SetIme(m_ime);
    connect(this, &QLineEdit::textChanged, this,
            [this] { m_shownBytes = std::max(0, Cp932Length(text())); });
}

ByteEdit::ByteEdit(const char* objectName, int tag, int byteLimit, ImeMode ime, QWidget* parent)
    : ByteEdit(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    m_tag = tag;
    m_byteLimit = byteLimit;
    SetIme(ime);
}

void ByteEdit::SetIme(ImeMode mode)
{
    m_ime = mode;
    SetImeMode(this, mode);
}

std::string ByteEdit::Bytes() const
{
    // The validator keeps typed text encodable; a text set from elsewhere
    // came from code page 932 in the first place.
    return FromQt(text()).value_or(std::string());
}

bool ByteEdit::Takes(const QString& text) const
{
    const int bytes = Cp932Length(text);
    if (bytes < 0)
        return false;
    if (m_settingBytes || m_byteLimit <= 0 || bytes <= m_byteLimit || bytes < m_shownBytes)
        return true;
    // A number shown wider than the limit (padded, with separators) takes
    // typing while what it holds besides its outer blanks stays within the limit.
    if (m_shownBytes <= m_byteLimit)
        return false;
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
    const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral("[^ ]")));
    return first < 0 || Cp932Length(text.mid(first, last - first + 1)) <= m_byteLimit;
}

void ByteEdit::SetBytes(const std::string& cp932)
{
    m_settingBytes = true;
    setText(ToQt(cp932));
    m_settingBytes = false;
}

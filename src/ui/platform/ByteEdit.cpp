#include "ui/platform/ByteEdit.h"

#include "ui/platform/QtText.h"

#include <QApplication>
#include <QInputMethod>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <tuple>
#include <utility>

// Lets an edit leave only what the field admits: the inserted text is cut
// to what fits, with a beep; an edit of which nothing fits is refused.
class ByteEdit::Validator final : public QValidator {
  public:
    explicit Validator(ByteEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override { return m_edit->Validate(input, pos); }

  private:
    ByteEdit* m_edit;
};

namespace {

// The length of the character that starts at `at` (a surrogate pair is one).
qsizetype CharLength(const QString& text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// How long two texts are alike from their start, and then from their end in
// what is left.
std::pair<qsizetype, qsizetype> CommonEnds(const QString& a, const QString& b) {
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype head = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return {head, tail};
}

} // namespace

void SetImeMode(QWidget* widget, ImeMode mode) {
    widget->setAttribute(Qt::WA_InputMethodEnabled, mode != ImeMode::Disabled);
    widget->setInputMethodHints(mode == ImeMode::Open ? Qt::ImhNone : Qt::ImhPreferLatin);
}

ByteEdit::ByteEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Validator(this));
    SetIme(m_ime);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        m_lastText = now;
        m_heldTexts.insert(now);
    });
}

ByteEdit::ByteEdit(const char* objectName, int tag, int byteLimit, ImeMode ime, QWidget* parent)
    : ByteEdit(parent) {
    setObjectName(QString::fromLatin1(objectName));
    m_tag = tag;
    m_byteLimit = byteLimit;
    SetIme(ime);
}

void ByteEdit::SetIme(ImeMode mode) {
    m_ime = mode;
    m_halfWidth = mode == ImeMode::Disabled;
    SetImeMode(this, mode);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

QVariant ByteEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The line edit itself answers "enabled" whatever the widget attribute
    // says; the input method is switched off for the field by this answer.
    if (query == Qt::ImEnabled && m_ime == ImeMode::Disabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

std::string ByteEdit::Bytes() const {
    // Edits keep the text encodable; a text set from elsewhere came from
    // code page 932 in the first place.
    return FromQt(text()).value_or(std::string());
}

bool ByteEdit::Fits(const QString& edited, bool shownWider) const {
    const QString text = m_commasUncounted ? QString(edited).remove(QLatin1Char(',')) : edited;
    const int bytes = Cp932Length(text);
    if (bytes < 0)
        return false;
    if (m_byteLimit <= 0 || bytes <= m_byteLimit)
        return true;
    // A number shown wider than the limit (padded, with separators) takes
    // typing while what it holds besides its outer blanks stays within the limit.
    if (!shownWider)
        return false;
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
    const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral("[^ ]")));
    return first < 0 || Cp932Length(text.mid(first, last - first + 1)) <= m_byteLimit;
}

QValidator::State ByteEdit::Validate(QString& input, int& pos) {
    const auto admitted = Admit(input, pos);
    if (!admitted || admitted->cut)
        QApplication::beep();
    if (!admitted)
        return QValidator::Invalid;
    if (admitted->text != input && m_handlingEdit) {
        // Refused as it came; the running handler makes the admitted edit.
        m_admitted = admitted;
        return QValidator::Invalid;
    }
    input = admitted->text;
    pos = admitted->cursor;
    return QValidator::Acceptable;
}

template <typename Handler> void ByteEdit::AdmitEdit(Handler handler) {
    struct Handling {
        explicit Handling(ByteEdit& edit) : edit(edit) { edit.m_handlingEdit = true; }
        ~Handling() { edit.m_handlingEdit = false; }
        ByteEdit& edit;
    };
    m_admitted.reset();
    {
        const Handling handling(*this);
        handler();
    }
    const auto admitted = std::exchange(m_admitted, std::nullopt);
    if (!admitted)
        return;
    // The same edit again, as the field admits it: the part that differs
    // from the text now replaced by the admitted one.
    const QString now = text();
    const QString& wanted = admitted->text;
    const auto [head, tail] = CommonEnds(now, wanted);
    setSelection(static_cast<int>(head), static_cast<int>(now.size() - head - tail));
    insert(wanted.mid(head, wanted.size() - head - tail));
    setCursorPosition(admitted->cursor);
}

void ByteEdit::keyPressEvent(QKeyEvent* event) {
    AdmitEdit([&] { QLineEdit::keyPressEvent(event); });
}

void ByteEdit::inputMethodEvent(QInputMethodEvent* event) {
    AdmitEdit([&] { QLineEdit::inputMethodEvent(event); });
}

void ByteEdit::mouseReleaseEvent(QMouseEvent* event) {
    AdmitEdit([&] { QLineEdit::mouseReleaseEvent(event); });
}

void ByteEdit::dropEvent(QDropEvent* event) {
    AdmitEdit([&] { QLineEdit::dropEvent(event); });
}

std::optional<ByteEdit::TAdmitted> ByteEdit::Admit(const QString& edited, int cursor) const {
    if (m_settingBytes || m_heldTexts.contains(edited))
        return TAdmitted{edited, cursor, false};
    // The edit as one replacement: before = head + removed + tail and
    // edited = head + inserted + tail, on whole characters.
    const QString& before = m_lastText;
    qsizetype head = 0;
    qsizetype tail = 0;
    std::tie(head, tail) = CommonEnds(before, edited);
    if (head > 0 && edited[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && edited[edited.size() - tail].isLowSurrogate())
        --tail;
    QString inserted = edited.mid(head, edited.size() - head - tail);
    if (inserted.isEmpty())
        return TAdmitted{edited, cursor, false}; // only taken away
    if (m_halfWidth)
        inserted = HalfWidthAscii(inserted);

    const QString kept = edited.left(head);
    const QString after = edited.right(tail);
    const bool shownWider = m_byteLimit > 0 && !Fits(before, false);
    const auto admitted = [&](qsizetype length) {
        return TAdmitted{kept + inserted.left(length) + after, static_cast<int>(head + length),
                         length < inserted.size()};
    };
    const qsizetype length = FittingLength(kept, inserted, after, shownWider);
    if (length == 0)
        return BlanksReplaced(before, inserted);
    return admitted(length);
}

qsizetype ByteEdit::FittingLength(const QString& kept, const QString& inserted,
                                  const QString& after, bool shownWider) const {
    if (Fits(kept + inserted + after, shownWider))
        return inserted.size();
    qsizetype length = 0;
    while (length < inserted.size()) {
        const qsizetype next = length + CharLength(inserted, length);
        if (!Fits(kept + inserted.left(next) + after, shownWider))
            break;
        length = next;
    }
    return length;
}

std::optional<ByteEdit::TAdmitted> ByteEdit::BlanksReplaced(const QString& before,
                                                            const QString& inserted) const {
    // A field that holds only blanks looks empty (an empty date part is two
    // blanks): what is typed into it takes the blanks' place, as much as fits.
    if (before.isEmpty() || before.count(QLatin1Char(' ')) != before.size())
        return std::nullopt;
    const qsizetype length = FittingLength(QString(), inserted, QString(), false);
    if (length == 0)
        return std::nullopt;
    return TAdmitted{inserted.left(length), static_cast<int>(length), length < inserted.size()};
}

void ByteEdit::SetBytes(const std::string& cp932) {
    const bool allSelected = hasSelectedText() && selectedText() == text();
    m_settingBytes = true;
    setText(ToQt(cp932));
    m_settingBytes = false;
    m_heldTexts = {text()};
    if (allSelected)
        selectAll();
}

/*
 * Turns text between Qt's strings and code page 932 bytes, and measures and cuts it by those
 * bytes. The cut measures through the same encoding step, so both agree on what a character costs.
 */
#include "ui/platform/QtText.h"

#include "core/platform/Cp932.h"

#include <QList>

QString ToQt(const std::string& cp932) {
    return QString::fromStdString(cp932::ToUtf8(cp932));
}

std::optional<std::string> FromQt(const QString& text) {
    return cp932::FromUtf8(text.normalized(QString::NormalizationForm_C).toStdString());
}

int Cp932Length(const QString& text) {
    const auto bytes = FromQt(text);
    return bytes ? static_cast<int>(bytes->size()) : -1;
}

QString CutToBytes(const QString& text, int capacity) {
    QString cut;
    int used = 0;
    // Works by code point, so a surrogate pair is never split.
    const QList<uint> codes = text.toUcs4();
    for (const uint code : codes) {
        const char32_t point = code;
        const QString character = QString::fromUcs4(&point, 1);
        const int length = Cp932Length(character);
        // With capacity 3, two two-byte characters bring this to 2 and then 4, so just the first
        // is kept.
        used += length < 0 ? 2 : length;
        if (used > capacity)
            break;
        cut += character;
    }
    return cut;
}

QString HalfWidthAscii(QString text) {
    for (QChar& ch : text) {
        // U+FF21 becomes 0xFF21 - 0xFF01 + 0x21 = 0x41, "A".
        if (ch.unicode() >= 0xFF01 && ch.unicode() <= 0xFF5E)
            ch = QChar(ch.unicode() - 0xFF01 + 0x21);
        else if (ch.unicode() == 0x3000)
            ch = QLatin1Char(' ');
    }
    return text;
}

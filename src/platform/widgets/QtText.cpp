/*
 * Converts between Qt strings and code page 932, by way of UTF-8.
 */
#include "platform/widgets/QtText.h"

#include "platform/Cp932.h"

QString ToQt(const std::string& cp932)
{
    return QString::fromStdString(cp932::ToUtf8(cp932));
}

std::optional<std::string> FromQt(const QString& text)
{
    // Composes first: "か" with a combining voiced mark becomes "が", which the code page has.
    return cp932::FromUtf8(text.normalized(QString::NormalizationForm_C).toStdString());
}

int Cp932Length(const QString& text)
{
    const auto bytes = FromQt(text);
    return bytes ? static_cast<int>(bytes->size()) : -1;
}

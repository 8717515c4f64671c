// Code page 932 texts at the widget and printer boundary.
#pragma once

#include <QString>

#include <optional>
#include <string>

// Code page 932 to what Qt shows; 0x5C shows as "¥".
QString ToQt(const std::string& cp932);
// What Qt holds to code page 932, NFC-normalised first; "¥" and "\" both
// become 0x5C. Nothing when a character has no code page 932 form.
std::optional<std::string> FromQt(const QString& text);
// Byte length of `text` in code page 932 (-1 when it cannot be encoded).
int Cp932Length(const QString& text);
// The first characters of `text` that take at most `capacity` bytes in code
// page 932; a character without a code page 932 form counts two.
QString CutToBytes(const QString& text, int capacity);
// `text` with the full-width forms of the ASCII characters (U+FF01..U+FF5E)
// and the ideographic space turned into their half-width forms, as NFKC
// does for them; every other character stays.
QString HalfWidthAscii(QString text);

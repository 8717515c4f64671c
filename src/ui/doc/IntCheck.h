// The integer check of an entry text: a text with anything but blanks,
// commas, minus signs and digits shows "[%s]は整数値ではありません" (error icon,
// button Yes), gives the focus back to the field with its text selected and
// counts as 0. A text of those characters that is still no integer ("1-",
// "-") gives the focus back the same way and raises EConvertError, whose box
// the event boundary shows.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

std::int32_t IntCheck(QWidget* field, const std::string& text);

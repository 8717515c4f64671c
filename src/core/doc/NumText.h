// Numeric text helpers: numbers to padded texts and texts to numbers, the same
// on screen, on paper and in the data files. Texts are code page 932 bytes;
// every test looks at single bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "%4.0n", "%7.0n", "%8.0n" or "%8.0N": thousands separators, right-aligned in
// the width plus room for separators; lower-case n shows 0 as blanks.
std::string FormatAmount(std::string_view format, std::int32_t value);
// Drops everything but digits and "-", then reads an integer (0 when nothing
// is left). A text that is still no integer raises EConvertError.
std::int32_t StripToInt(std::string_view text);
// True when every byte is a blank, ",", "-" or a digit (also for "").
bool IsNumText(std::string_view text);
// StripToInt of `count` bytes from `start` (from 1); 0 when the text is shorter
// than `count`.
std::int32_t SubStrToInt(std::string_view text, int start, int count);
// `count` bytes from `start` (from 1), trailing blanks (0x20) removed.
std::string FieldText(std::string_view text, int start, int count);
// A real number from a text the settings way (blanks skipped, stops at other
// characters, a second sign or point gives 0). Raises EConvertError when what
// was collected is no number.
double ParseReal(std::string_view text);
bool BytesEqual(const void* a, const void* b, int count);

// The run time's standard errors. A text that should be a number and is not
// raises EConvertError; a settings or data file that cannot be written raises
// EWriteError. Both end the running event handler and are shown by the
// application's error box.
#pragma once

#include <stdexcept>
#include <string>

// Message texts are code page 932.
class EConvertError final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class EWriteError final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "'1-2' は有効な整数値ではありません。" for a text that is no integer.
[[noreturn]] void ThrowNotInteger(const std::string& text);
// The same for a real number.
[[noreturn]] void ThrowNotReal(const std::string& text);
// "ファイル <path> に書き込めません。" with the reason.
[[noreturn]] void ThrowWriteError(const std::string& path, const std::string& reason);

// The reason of a failed system call as the user reads it: a Japanese text
// (code page 932) for the errno, never the system's English one.
std::string ErrnoText(int error);

// Text to integer the run time's way: optional blanks, an optional sign and
// decimal digits; anything else (1-2, a lone "-") raises EConvertError.
int StrToInt(const std::string& text);

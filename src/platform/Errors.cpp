// The run time's standard error texts and its text-to-integer conversion.
#include "platform/Errors.h"

#include "platform/Cp932.h"

#include <cstdint>
#include <limits>

// The offending text goes in as it is, already code page 932; just the literal passes through Sj,
// which expects UTF-8.
void ThrowNotInteger(const std::string& text) {
    throw EConvertError("'" + text + Sj("' は有効な整数値ではありません。"));
}

void ThrowNotReal(const std::string& text) {
    throw EConvertError("'" + text + Sj("' は有効な浮動小数点数値ではありません。"));
}

void ThrowWriteError(const std::string& path, const std::string& reason) {
    // Paths are file-system names (UTF-8); the message is code page 932.
    const std::string shownPath = cp932::FromUtf8(path).value_or(path);
    std::string message = Sj("ファイル ") + shownPath + Sj(" に書き込めません。");
    if (!reason.empty())
        message += "\n" + reason;
    throw EWriteError(message);
}

int StrToInt(const std::string& text) {
    std::size_t i = 0;
    // Blanks are skipped in front and nowhere else: " 12" gives 12, while "12 " fails in the digit
    // loop, as does a tab.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches an empty text, one of blanks alone and a lone sign, which would otherwise pass the
    // digit loop untouched and return 0.
    if (i == text.size())
        ThrowNotInteger(text);
    // The magnitude may reach that of the most negative int.
    std::int64_t value = 0;
    // With a 32-bit int this is 2147483648, one more than the largest int. Because the loop
    // compares after every digit, the value is at most ten times the limit plus nine, far inside
    // 64 bits, however long the text is.
    constexpr std::int64_t kLimit = -std::int64_t{std::numeric_limits<int>::min()};
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            ThrowNotInteger(text);
        value = value * 10 + (c - '0');
        if (value > kLimit)
            ThrowNotInteger(text);
    }
    // The extra unit in the limit is for negative numbers alone: "-2147483648" passes,
    // "2147483648" is refused here.
    if (!negative && value > std::numeric_limits<int>::max())
        ThrowNotInteger(text);
    return static_cast<int>(negative ? -value : value);
}

// The run time's standard error texts and its text-to-integer conversion.
#include "core/platform/Errors.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <cerrno>
#include <cstdint>
#include <limits>

// The text is quoted byte for byte, so it has to be in code page 932 already, like the rest of the
// message.
void ThrowNotInteger(const std::string& text) {
    throw EConvertError("'" + text + Sj("' は有効な整数値ではありません。"));
}

void ThrowNotReal(const std::string& text) {
    throw EConvertError("'" + text + Sj("' は有効な浮動小数点数値ではありません。"));
}

void ThrowWriteError(const std::string& path, const std::string& reason) {
    std::string message = Sj("ファイル ") + paths::ForMessage(path) + Sj(" に書き込めません。");
    // With an empty reason the message stays a single line, without a trailing line break.
    if (!reason.empty())
        message += "\n" + reason;
    throw EWriteError(message);
}

// Blanks and sign are consumed first, then every remaining byte must be a digit: " -12" gives -12,
// while "12 " and "1-2" raise at the byte after the first digits.
int StrToInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // An empty text, one of blanks only and a lone sign all end here, so the loop below has at
    // least one digit to read.
    if (i == text.size())
        ThrowNotInteger(text);
    // The magnitude may reach that of the most negative int.
    std::int64_t value = 0;
    // Widened before the negation, because 2147483648 does not fit an int.
    constexpr std::int64_t kLimit = -std::int64_t{std::numeric_limits<int>::min()};
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            ThrowNotInteger(text);
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the value at 2147483648 or less, so the next
        // multiplication cannot overflow 64 bits however long the text is.
        if (value > kLimit)
            ThrowNotInteger(text);
    }
    // 2147483648 passed the loop but is valid only behind a minus sign.
    if (!negative && value > std::numeric_limits<int>::max())
        ThrowNotInteger(text);
    return static_cast<int>(negative ? -value : value);
}

std::string ErrnoText(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the size limit of the file system or of the process
        return Sj("ディスクの空き容量が足りません。");
    case EACCES:
    case EPERM:
        return Sj("アクセスが拒否されました。");
    case EROFS:
        return Sj("読み取り専用のファイルシステムです。");
    case ENOENT:
    case ENOTDIR:
        return Sj("ディレクトリが見つかりません。");
    case EIO:
        return Sj("入出力エラーが発生しました。");
    case EISDIR:
        return Sj("同じ名前のディレクトリがあるため、ファイルとして使えません。");
    case EEXIST:
        return Sj("同じ名前のファイルがすでにあります。");
    case ENAMETOOLONG:
        return Sj("ファイル名が長すぎます。");
    case ELOOP:
        return Sj("シンボリックリンクをたどれません。");
    case EMFILE:
    case ENFILE:
        return Sj("開いているファイルが多すぎます。");
    case EBUSY:
    case ETXTBSY:
        return Sj("ファイルが使用中です。");
    case EXDEV:
        return Sj("別のファイルシステムへは移動できません。");
    case ENOMEM:
        return Sj("メモリが足りません。");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return Sj("ドライブの準備が出来ていません。");
    case ESTALE:
        return Sj("ネットワーク上のファイルが無効になりました。");
    case ETIMEDOUT:
        return Sj("応答がないため、時間切れになりました。");
    case EAGAIN:
        return Sj("一時的に使用できません。もう一度試して下さい。");
    case EINVAL:
        return Sj("このファイルシステムではできない操作です。");
    }
    // The number is kept in the text so that an errno without a case of its own can still be
    // identified.
    return Format(Sj("不明なエラーが発生しました（エラー番号 %d）。"), {error});
}

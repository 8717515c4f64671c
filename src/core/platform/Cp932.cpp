// Code page 932 conversion through glibc's iconv "CP932". The converter
// refuses what code page 932 cannot hold with EILSEQ; that state is checked
// on every call, so nothing unencodable ever slips through as a byte pair.
#include "core/platform/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

constexpr std::string_view kYenUtf8 = "\xC2\xA5";             // U+00A5
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

// One iconv descriptor per direction and thread, opened on first use.
class Converter final {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of `in` as it can, appending to `out`. Returns false
    // and leaves `in` at the offending bytes when they cannot be converted.
    bool Convert(std::string_view& in, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        for (;;) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            in = std::string_view(src, srcLeft);
            if (rc != static_cast<std::size_t>(-1))
                return true;
            if (errno != E2BIG)
                return false;
        }
    }

  private:
    iconv_t m_cd;
};

Converter& Encoder() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& Decoder() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// In valid UTF-8 the pair C2 A5 is always U+00A5; the program keeps it as 0x5C.
std::string YenToBackslash(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.substr(i, 2) == kYenUtf8) {
            result += '\\';
            ++i;
        } else {
            result += utf8[i];
        }
    }
    return result;
}

// The bytes of the character at the start of `bytes` that failed to convert:
// a full pair when a lead byte has a trail byte, otherwise one byte.
std::size_t BadCharLength(std::string_view bytes) {
    if (bytes.size() >= 2 && cp932::IsLeadByte(static_cast<unsigned char>(bytes[0]))) {
        const auto trail = static_cast<unsigned char>(bytes[1]);
        if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
            return 2;
    }
    return 1;
}

} // namespace

namespace cp932 {

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string Cut(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity)
        return std::string(text);
    std::size_t end = 0;
    while (end < capacity) {
        const std::size_t length = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + length > capacity)
            break;
        end += length;
    }
    return std::string(text.substr(0, end));
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
    const std::string source = YenToBackslash(utf8);
    std::string_view in = source;
    std::string out;
    if (!Encoder().Convert(in, out))
        return std::nullopt;
    return out;
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    while (!Decoder().Convert(bytes, out)) {
        out += kReplacementUtf8;
        bytes.remove_prefix(BadCharLength(bytes));
    }
    // Only the single byte 0x5C decodes to U+005C; every pair with a 0x5C
    // trail byte decodes to another character.
    std::string shown;
    shown.reserve(out.size());
    for (const char c : out) {
        if (c == '\\')
            shown += kYenUtf8;
        else
            shown += c;
    }
    return shown;
}

} // namespace cp932

std::string Sj(std::string_view utf8) {
    auto bytes = cp932::FromUtf8(utf8);
    if (!bytes)
        throw std::invalid_argument("text without a code page 932 form: " + std::string(utf8));
    return *std::move(bytes);
}

// Code page 932 (Shift-JIS) byte texts: the program's text type everywhere.
// Every width and capacity counts bytes; a full-width character takes two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cp932 {

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char byte);

// The first bytes of `text`, at most `capacity`, never ending in half of a
// double-byte character.
std::string Cut(std::string_view text, std::size_t capacity);

// UTF-8 to code page 932. Empty when a character has no code page 932 form.
// U+00A5 (yen sign) and "\" both become 0x5C.
std::optional<std::string> FromUtf8(std::string_view utf8);

// Code page 932 to UTF-8; 0x5C shows as U+00A5. Bytes that form no character
// (a lone lead byte, an unassigned pair) become U+FFFD.
std::string ToUtf8(std::string_view bytes);

} // namespace cp932

// A code page 932 text from a UTF-8 literal of the program's own (every
// character must have a code page 932 form).
std::string Sj(std::string_view utf8);

// A text field of fixed byte capacity: storing a longer text keeps its first
// bytes (never half a double-byte character).
template <std::size_t Capacity> class FixedText {
  public:
    FixedText() = default;
    FixedText(std::string_view text) : m_text(cp932::Cut(text, Capacity)) {}
    FixedText& operator=(std::string_view text) {
        m_text = cp932::Cut(text, Capacity);
        return *this;
    }
    const std::string& str() const { return m_text; }
    operator const std::string&() const { return m_text; }
    std::size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    static constexpr std::size_t capacity() { return Capacity; }
    friend bool operator==(const FixedText&, const FixedText&) = default;

  private:
    std::string m_text;
};

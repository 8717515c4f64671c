// Small readings of plain text shared by the parsers of typed and stored
// values.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

// `text` without the half-width blanks around it.
constexpr std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value of a text that is one decimal number, an optional "-" before
// its digits and nothing else; nothing for any other text.
template <typename Integer> std::optional<Integer> WholeNumber(std::string_view text) {
    Integer value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

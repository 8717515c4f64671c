/*
 * Converts between slot numbers, three-digit texts and ids, with Slot as the one range check for
 * numbers and parsed texts.
 */
#include "core/store/DocumentId.h"

#include <charconv>

DocumentId DocumentId::Slot(int number) {
    return number >= kFirstSlot && number <= kLastSlot ? DocumentId(number) : DocumentId();
}

DocumentId DocumentId::Parse(std::string_view text) {
    if (text.size() != 3)
        return {};
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, number);
    // "12a" stops the parse before the end and gives none; "000" parses whole but Slot turns it
    // away.
    return error == std::errc() && ptr == end ? Slot(number) : DocumentId();
}

std::string DocumentId::Text() const {
    if (IsNone())
        return {};
    const std::string digits = std::to_string(m_slot);
    return std::string(3 - digits.size(), '0') + digits;
}

/*
 * Reads a column of a row as the type the caller wants, converting where the stored kind differs;
 * a column past the end raises std::out_of_range.
 */
#include "core/db/SqlConnection.h"

namespace db {

bool Row::IsNull(std::size_t column) const {
    return std::holds_alternative<std::monostate>(columns.at(column));
}

std::int64_t Row::Int(std::size_t column) const {
    const Value& value = columns.at(column);
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return *number;
    // Text "42" gives 42 and "12ab" gives 12; std::stoll raises when no number leads the text.
    if (const auto* text = std::get_if<std::string>(&value))
        return text->empty() ? 0 : std::stoll(*text);
    return 0;
}

std::string Row::Text(std::size_t column) const {
    const Value& value = columns.at(column);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto* blob = std::get_if<Blob>(&value))
        return blob->bytes;
    return {};
}

std::string Row::Bytes(std::size_t column) const {
    return Text(column);
}

} // namespace db

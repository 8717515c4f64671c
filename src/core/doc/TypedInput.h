// Days and amounts as a user types them into a search, read into the forms
// the program compares. Texts are UTF-8 with half-width digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A day typed by the user (UTF-8, half-width digits): 2026/12/20, 2026-12-20,
// 20261220, or in an era: 令和8年12月20日, R8/12/20. Nothing for no valid day.
std::optional<std::string> ParseDay(std::string_view text);
// An amount typed by the user: digits with optional commas, a minus sign and
// a yen sign before them. Nothing for anything else.
std::optional<std::int64_t> ParseAmount(std::string_view text);

// The run-time Format subset the program uses, byte-exact:
// "%d" "%2d" "%8d" "%1d" (integers), "%s" "%-32s" "%32s" "%*s" (texts padded in
// bytes), "%2.0f" "%4.1f" "%7.0f" (reals, a half rounded away from zero),
// "%8.0n" (thousands separators) and "%m" (yen currency: "\1,234", "-\1,234").
#pragma once

#include "core/platform/Cp932.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using FormatArg = std::variant<std::int64_t, double, std::string>;

// Converting implicitly on purpose, so that a call reads Format("%d", {n, text}).
struct FormatValue {
    FormatArg arg;
    FormatValue(int v) : arg(std::int64_t{v}) {}
    FormatValue(long v) : arg(std::int64_t{v}) {}
    FormatValue(long long v) : arg(std::int64_t{v}) {}
    FormatValue(unsigned v) : arg(std::int64_t{v}) {}
    FormatValue(unsigned long v) : arg(static_cast<std::int64_t>(v)) {}
    FormatValue(double v) : arg(v) {}
    FormatValue(float v) : arg(double{v}) {}
    FormatValue(const char* v) : arg(std::string(v)) {}
    FormatValue(std::string v) : arg(std::move(v)) {}
    FormatValue(std::string_view v) : arg(std::string(v)) {}
    template <std::size_t Capacity> FormatValue(const FixedText<Capacity>& v) : arg(v.str()) {}
};

// Formats like the run time's Format. A mismatched argument raises
// EConvertError, as the run time does.
std::string Format(std::string_view format, std::initializer_list<FormatValue> args);

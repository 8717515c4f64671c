// The SHA-256 of bytes, as lower-case hex, for the copies kept of issued
// documents: a later reader can tell that a copy is what was issued.
#pragma once

#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view bytes);

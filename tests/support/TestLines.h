// A line record from its four fields, for building documents in tests.
#pragma once

#include "core/doc/DocRec.h"

#include <cstdint>
#include <string>

inline TLineRec Line(const std::string& name, std::int32_t suryo, std::int32_t tanka,
                     std::int32_t kingaku) {
    TLineRec line;
    line.Hinmei = name;
    line.Suryo = suryo;
    line.Tanka = tanka;
    line.Kingaku = kingaku;
    return line;
}

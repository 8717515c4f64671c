// The program's window icon, compiled in from data/kestrin.png.
#pragma once

#include <cstdint>

class QIcon;

// Made at build time by tools/icon_source: the icon's side in pixels and its
// pixels row by row as 0xAARRGGBB.
extern const int kProgramIconSize;
extern const std::uint32_t kProgramIconPixels[];

QIcon ProgramIcon();

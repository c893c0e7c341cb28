// The player's window icon: a record, drawn by the demo's icon generator at build time (the file
// that defines these is made by the build and linked into the player alone).
#pragma once

#include <cstdint>

extern const std::int32_t playerIconSize;
extern const std::uint32_t playerIcon[];

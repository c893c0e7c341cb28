// Hand-assembled PSID tunes for tests.
#pragma once

#include <cstdint>
#include <vector>

// A PSID v2 tune of `songs` songs; song k (0-based) plays a steady triangle wave of
// frequencies[k] Hz; `startSong` is 1-based, as in the header.
std::vector<std::uint8_t> toneTune(const std::vector<double>& frequencies, int startSong);

// A PSID v2 header for hand-made broken tunes: version, data offset, load address as given.
std::vector<std::uint8_t> psidHeader(int version, int dataOffset, int loadAddress, int initAddress, int playAddress);

// The gzip copy of a file that a web server sends in its place with Content-Encoding: gzip, made
// with zlib (which libpng brings already), at the strongest level, with no name and no time in its
// header so that the same bytes always give the same copy.
//
//   std::vector<std::uint8_t> copy;
//   if (gzipCopy(bytes, copy) && copy.size() < bytes.size()) keep(copy);
#pragma once

#include <cstdint>
#include <vector>

// False only when zlib fails (out of memory).
bool gzipCopy(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& copy);

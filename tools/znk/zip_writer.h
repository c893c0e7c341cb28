// A zip archive of whole files, stored as they are (packages are mostly samples, which deflate
// barely shrinks): what Explorer, unzip and every other reader open. Entries carry one fixed time
// (1980-01-01), so the same files make the same archive.
//
//   std::vector<ZipEntry> entries = {{"My Disk/zunk.exe", exeBytes}, {"My Disk/1-a.znk", bytes}};
//   std::vector<std::uint8_t> zip;  std::string error;
//   if (!zipStored(entries, zip, error)) return fail(error);   // too large for the format's 32 bits
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
  std::string name;  // with "/" between folders, UTF-8
  std::vector<std::uint8_t> bytes;
};

// The archive of the entries, in their order; false with the reason when it would not fit the
// format's 32-bit sizes and offsets or its 65535 entries.
bool zipStored(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& zip, std::string& error);

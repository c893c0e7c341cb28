// Stored zip entries: a local header and the bytes for each, then the central directory and its end
// record. General purpose flag 11 says the names are UTF-8.
#include "zip_writer.h"

#include <limits>

#include <zlib.h>

namespace {

// zlib's CRC-32, the one the zip format names.
std::uint32_t crc32Of(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

constexpr std::uint32_t utf8Names = 1u << 11;
constexpr std::uint32_t dosDate1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, 00:00

}  // namespace

bool zipStored(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& zip, std::string& error) {
  constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
  if (entries.size() >= 0xFFFF) {
    error = "more files than a zip archive holds";
    return false;
  }
  std::uint64_t total = 22;
  for (const ZipEntry& e : entries) total += 30 + 46 + 2 * e.name.size() + e.bytes.size();
  if (total > limit) {
    error = "the files come to more than a zip archive's 4 GiB";
    return false;
  }
  std::vector<std::uint8_t> out;
  out.reserve(total);
  std::vector<std::uint8_t> directory;
  for (const ZipEntry& e : entries) {
    const std::uint32_t offset = out.size(), crc = crc32Of(e.bytes), size = e.bytes.size();
    auto header = [&](std::vector<std::uint8_t>& to, bool central) {
      put32(to, central ? 0x02014B50 : 0x04034B50);
      if (central) put16(to, 20);  // made by: version 2.0, MS-DOS attributes
      put16(to, 20);               // needed to extract: 2.0
      put16(to, utf8Names);
      put16(to, 0);  // stored
      put16(to, 0);
      put16(to, dosDate1980);
      put32(to, crc);
      put32(to, size);
      put32(to, size);
      put16(to, e.name.size());
      put16(to, 0);  // extra field
      if (central) {
        put16(to, 0);  // comment
        put16(to, 0);  // disk
        put16(to, 0);  // internal attributes
        put32(to, 0);  // external attributes
        put32(to, offset);
      }
      to.insert(to.end(), e.name.begin(), e.name.end());
    };
    header(out, false);
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    header(directory, true);
  }
  const std::uint32_t directoryOffset = out.size();
  out.insert(out.end(), directory.begin(), directory.end());
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, entries.size());
  put16(out, entries.size());
  put32(out, directory.size());
  put32(out, directoryOffset);
  put16(out, 0);
  zip = std::move(out);
  return true;
}

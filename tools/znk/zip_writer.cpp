// Stored zip entries: a local header and the bytes for each, then the central directory and its end
// record. General purpose flag 11 says the names are UTF-8.
#include "zip_writer.h"

#include <array>
#include <limits>

namespace {

std::uint32_t crc32Of(const std::vector<std::uint8_t>& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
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

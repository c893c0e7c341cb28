/*
 * Checks a tune's header and load range from its bytes alone, in an order that keeps each read
 * inside `length`; the first test to fail supplies the reason.
 */
#include "audio/sid_tune_check.h"

#include <cstring>

namespace {

std::uint32_t bigEndian16(const std::uint8_t* b) { return static_cast<std::uint32_t>(b[0] << 8 | b[1]); }

// Always false, so a failed test can return it directly; a null `reason` is allowed.
bool refuse(const char** reason, const char* why) {
  if (reason) *reason = why;
  return false;
}

}  // namespace

bool checkSidTune(const std::uint8_t* bytes, std::int32_t length, const char** reason) {
  if (!bytes || length < 0x76) return refuse(reason, "too short for a PSID header");
  if (std::memcmp(bytes, "RSID", 4) == 0) return refuse(reason, "an RSID tune, which the SID emulator cannot play");
  if (std::memcmp(bytes, "PSID", 4) != 0) return refuse(reason, "not a PSID tune");
  const std::uint32_t version = bigEndian16(bytes + 4);
  if (version != 1 && version != 2) return refuse(reason, "unknown PSID version");
  const std::int32_t dataOffset = static_cast<std::int32_t>(bigEndian16(bytes + 6));
  // A version 2 file of 0x76 to 0x7C bytes passes the first length test and is caught by those
  // below.
  if (dataOffset != (version == 1 ? 0x76 : 0x7C)) return refuse(reason, "wrong data offset for its version");
  if (length > sidTuneMaxLength) return refuse(reason, "larger than C64 memory");
  std::uint32_t loadAddress = bigEndian16(bytes + 8);
  std::int32_t dataStart = dataOffset;
  if (loadAddress == 0) {
    // The load address stands in the first two data bytes, little-endian.
    if (length < dataOffset + 2) return refuse(reason, "no load address");
    // Bytes 00 10 give 0x1000.
    loadAddress = static_cast<std::uint32_t>(bytes[dataOffset] | bytes[dataOffset + 1] << 8);
    dataStart += 2;
  }
  if (length <= dataStart) return refuse(reason, "no data after its load address");
  // The end is exclusive: one byte at 0xFFFF sums to 0x10000 and passes, two are refused.
  if (loadAddress + static_cast<std::uint32_t>(length - dataStart) > 0x10000) return refuse(reason, "data runs past the end of C64 memory");
  return true;
}

/*
 * Supplies the sound tests with input, output and a yardstick. makeTinyModule builds a MOD file in
 * memory, the OfflineSound fixture runs the layer without a device and pulls its mix, and
 * referenceRender plays a file through libopenmpt directly. largestDifference and rootMeanSquare
 * then compare or measure the samples.
 */
#include "support/sound_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "platform/sound_control.h"
#include "support/fixtures.h"

namespace {

void putBigEndian16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}

// Packs one four-byte MOD cell, with the sample number split between bytes 0 and 2. Sample 1 with
// period 428 (0x1AC) and no effect gives 01 AC 10 00. The period must fit 12 bits and the effect
// 4, or they spill into the sample's bits.
void putNote(std::vector<std::uint8_t>& out, std::size_t at, unsigned sample, unsigned period, unsigned effect,
             unsigned parameter) {
  out[at] = static_cast<std::uint8_t>((sample & 0xF0) | (period >> 8));
  out[at + 1] = static_cast<std::uint8_t>(period);
  out[at + 2] = static_cast<std::uint8_t>((sample & 0x0F) << 4 | effect);
  out[at + 3] = static_cast<std::uint8_t>(parameter);
}

}  // namespace

std::vector<std::uint8_t> makeTinyModule(int orders, const std::string& title) {
  // The header is 20 bytes of title, 31 sample records of 30, two single bytes, 128 orders and a
  // 4-byte tag: 1084. Three orders make 1084 + 3 x 1024 + 64 = 4220 bytes.
  constexpr std::size_t headerSize = 1084, patternSize = 64 * 4 * 4, sampleBytes = 64;
  constexpr unsigned periods[] = {428, 339, 285, 214, 170, 143, 113, 107};  // C-2 E-2 G-2 C-3 ...
  std::vector<std::uint8_t> out(headerSize + patternSize * static_cast<std::size_t>(orders) + sampleBytes, 0);
  for (std::size_t i = 0; i < title.size() && i < 20; ++i) out[i] = static_cast<std::uint8_t>(title[i]);
  // Sample 1: 64 bytes, full volume, looped over its whole length.
  const std::size_t sample = 20;
  out[sample] = 's';
  // MOD lengths count 16-bit words, so 64 bytes are stored as 32.
  putBigEndian16(out, sample + 22, sampleBytes / 2);
  out[sample + 25] = 64;
  putBigEndian16(out, sample + 26, 0);
  putBigEndian16(out, sample + 28, sampleBytes / 2);
  // A repeat length of one word is the format's way of saying that a sample does not loop.
  for (int s = 1; s < 31; ++s) putBigEndian16(out, 20 + 30 * static_cast<std::size_t>(s) + 28, 1);
  out[950] = static_cast<std::uint8_t>(orders);
  out[951] = 127;
  // The order table ends at the tag at 1080, so orders may not exceed 128.
  for (int o = 0; o < orders; ++o) out[952 + static_cast<std::size_t>(o)] = static_cast<std::uint8_t>(o);
  out[1080] = 'M', out[1081] = '.', out[1082] = 'K', out[1083] = '.';
  for (int p = 0; p < orders; ++p) {
    const std::size_t row0 = headerSize + patternSize * static_cast<std::size_t>(p);
    putNote(out, row0, 1, periods[p % 8], 0, 0);
    putNote(out, row0 + 4, 0, 0, 0xD, 0);  // pattern break: the next order, row 0
    putNote(out, row0 + 8, 0, 0, 0xF, 3);  // speed 3
  }
  const std::size_t data = headerSize + patternSize * static_cast<std::size_t>(orders);
  // Samples are signed 8-bit: 0x50 is +80 and 0xB0 is -80, a square wave centred on zero.
  for (std::size_t i = 0; i < sampleBytes; ++i) out[data + i] = i < sampleBytes / 2 ? 0x50 : 0xB0;
  return out;
}

std::string mediaPath(const char* name) { return std::string(ZUNK_MEDIA_DIR) + "/" + name; }

std::vector<std::int16_t> referenceRender(const std::string& path, int frames, int rate, int blockFrames) {
  const std::vector<std::uint8_t> bytes = readFile(path);
  std::ostringstream log;
  openmpt::module module(bytes.data(), bytes.size(), log);
  module.set_repeat_count(-1);
  // Dither adds noise to the output; without it the render can be compared sample by sample.
  module.ctl_set_integer("dither", 0);
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  const int block = blockFrames > 0 ? blockFrames : frames;
  for (int done = 0; done < frames; done += block) {
    // The last block is cut to what remains: 100 frames in blocks of 40 are read as 40, 40 and 20.
    const int count = std::min(block, frames - done);
    module.read_interleaved_stereo(rate, static_cast<std::size_t>(count), out.data() + static_cast<std::size_t>(done) * 2);
  }
  return out;
}

void OfflineSound::SetUp() {
  soundReset();
  soundUseOfflineDriver(44100);
  MIDASstartup();
  ASSERT_TRUE(MIDASconfig());
  MIDASinit();
  ASSERT_EQ(soundActiveDriver(), SoundDriverKind::Offline);
}

void OfflineSound::TearDown() { soundReset(); }

std::vector<std::int16_t> OfflineSound::render(int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  soundRenderOffline(out.data(), frames);
  return out;
}

double rootMeanSquare(const std::int16_t* samples, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return count ? std::sqrt(sum / double(count)) : 0.0;
}

int largestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  // Two 16-bit samples differ by at most 65535, so 65536 can only mean unequal lengths.
  if (a.size() != b.size()) return 65536;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

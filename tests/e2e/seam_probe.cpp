// What a player recorded around its pauses, against the same song rendered without any: the
// recording must hold the rendering's samples up to each pause, a run of exact silence, and then the
// rendering again from the very sample where the pause fell.
//
//   seam_probe RECORDING.raw RENDERING.wav SILENCE_SECONDS   # prints what it found; status 0 or 1
//
// RECORDING is SDL's disk audio (16-bit stereo, no header), RENDERING a WAV of the same format from
// znk wav. Each pause's silence must last at least SILENCE_SECONDS. The recording may start with
// silence (the device opens before the song starts) and end with a tail of anything short of a
// second (the player quitting).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr long rate = 44100;

std::vector<std::uint32_t> frames(const std::vector<char>& bytes, std::size_t from) {
  std::vector<std::uint32_t> out(from < bytes.size() ? (bytes.size() - from) / 4 : 0);
  if (!out.empty()) std::memcpy(out.data(), bytes.data() + from, out.size() * 4);
  return out;
}

std::vector<char> read(const char* name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where a WAV file's samples start: after the "data" chunk's header.
std::size_t dataStart(const std::vector<char>& wav) {
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    std::uint32_t size = 0;
    std::memcpy(&size, wav.data() + at + 4, 4);
    if (std::memcmp(wav.data() + at, "data", 4) == 0) return at + 8;
    at += 8 + size;
  }
  return wav.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: seam_probe RECORDING.raw RENDERING.wav SILENCE_SECONDS\n");
    return 2;
  }
  const std::vector<std::uint32_t> heard = frames(read(argv[1]), 0);
  const std::vector<char> wav = read(argv[2]);
  const std::vector<std::uint32_t> made = frames(wav, dataStart(wav));
  const long leastSilence = static_cast<long>(std::atof(argv[3]) * rate);

  // The song's first sound, found in the recording, lines the two up.
  const auto firstSound = std::find_if(made.begin(), made.end(), [](std::uint32_t f) { return f != 0; });
  const long window = 1024;
  if (made.end() - firstSound < window) {
    std::printf("the rendering holds no sound\n");
    return 1;
  }
  const auto found = std::search(heard.begin(), heard.end(), firstSound, firstSound + window);
  if (found == heard.end()) {
    std::printf("the recording never plays the song's beginning\n");
    return 1;
  }
  long h = found - heard.begin(), m = firstSound - made.begin();
  int pauses = 0;
  for (;;) {
    const long same = std::mismatch(heard.begin() + h, heard.end(), made.begin() + m, made.end()).first - heard.begin() - h;
    h += same;
    m += same;
    std::printf("%.3f s of the song as rendered, from %.3f s of it\n", static_cast<double>(same) / rate,
                static_cast<double>(m - same) / rate);
    if (h == static_cast<long>(heard.size())) break;
    if (m == static_cast<long>(made.size())) {
      std::printf("the recording goes on past the rendering: render more\n");
      return 1;
    }
    if (heard[static_cast<std::size_t>(h)] != 0) {
      std::printf("at %.3f s of the song the recording differs from the rendering, and is not silent\n",
                  static_cast<double>(m) / rate);
      return 1;
    }
    const long silent = std::find_if(heard.begin() + h, heard.end(), [](std::uint32_t f) { return f != 0; }) - heard.begin() - h;
    if (h + silent == static_cast<long>(heard.size())) {
      if (static_cast<long>(heard.size()) - h >= rate) std::printf("the recording ends in %.3f s of silence\n",
                                                                    static_cast<double>(silent) / rate);
      break;
    }
    if (silent < leastSilence) {
      std::printf("at %.3f s of the song a silence of %.3f s, shorter than a pause\n", static_cast<double>(m) / rate,
                  static_cast<double>(silent) / rate);
      return 1;
    }
    ++pauses;
    std::printf("paused at %.3f s of the song: %.3f s of silence\n", static_cast<double>(m) / rate,
                static_cast<double>(silent) / rate);
    h += silent;
  }
  std::printf("%d pauses\n", pauses);
  return 0;
}

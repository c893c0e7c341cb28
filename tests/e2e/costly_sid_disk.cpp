// Writes packages of SID tunes that cost more than real time allows into the folder named on the
// command line, for the end-to-end tests of the player's answers while one plays:
//   cia.znk    CIA timer A at 16 cycles, a play routine of 1,318,433 instructions
//   slow.znk   a 50 Hz play routine of 9,888,228 instructions
//
//   costly_sid_disk OUT_DIR
#include <cstdio>
#include <string>

#include "data/package_writer.h"
#include "support/sid_tunes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: costly_sid_disk OUT_DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    std::vector<std::uint8_t> tune;
  } packages[] = {{"cia.znk", busyPlayTune(10, 16)}, {"slow.znk", busyPlayTune(75, 0)}};
  for (const auto& p : packages) {
    PackageContents c;
    c.songs.push_back({SIDP, p.tune});
    c.picture.assign(256 * 256, 0x00406080);
    if (!writePackageFile(folder + "/" + p.name, c)) {
      std::fprintf(stderr, "costly_sid_disk: %s/%s: cannot be written\n", folder.c_str(), p.name);
      return 1;
    }
  }
  return 0;
}

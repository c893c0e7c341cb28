// zunk_sid: assembles our SID tunes and writes them as PSID files.
//
//   zunk_sid NEEDLE_DROP.sid TEST_TONE.sid

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sid/sid_tunes.h"

namespace {

// Writes to a sibling ".part" file and renames it onto path, so an error caught before the rename
// leaves whatever path held untouched.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since the stream stays in its failed state.
    if (!out) throw std::runtime_error(path + ": cannot write");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error(path + ": cannot rename");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zunk_sid NEEDLE_DROP.sid TEST_TONE.sid\n");
    return 2;
  }
  try {
    // The first file is already in place if the second tune fails.
    writeFile(argv[1], buildNeedleDrop());
    writeFile(argv[2], buildTestTone());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk_sid: %s\n", e.what());
    return 1;
  }
  return 0;
}

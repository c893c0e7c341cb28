// zunk_module: composes "Vinyl Morning" and writes it as a ProTracker module.
//
//   zunk_module OUT.mod

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "module/composition.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zunk_module OUT.mod\n");
    return 2;
  }
  const std::string path = argv[1];
  try {
    std::vector<uint8_t> bytes = encodeMod(composeVinylMorning());
    // The bytes go to a neighbouring .part file first, and the rename gives them the final name,
    // so an exception before that point leaves an existing module as it was.
    const std::string temporary = path + ".part";
    {
      // The stream lives in its own block so that it is flushed and closed before the rename.
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename " + temporary);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk_module: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
  return 0;
}

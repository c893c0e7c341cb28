/*
 * Gives each test a working folder of its own and builds the files it puts there. While a
 * TemporaryFolder lives, relative paths lead into its folder, so the file helpers take short
 * names; its end restores the previous folder and deletes the new one. The skin and package
 * builders only return data in memory, which a test writes out itself.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/file_system.h"

// A folder that cannot be made fails the test at once; nothing else is ever taken in its place,
// since the destructor removes the folder with all it holds.
TemporaryFolder::TemporaryFolder() {
  path_ = temporaryFolderMake("zunk-test");
  // Without a folder of its own a test would work in, and then delete, someone else's.
  if (path_.empty()) {
    // Read before anything else runs, since reporting the failure may change errno.
    const std::string why = std::strerror(errno);
    ADD_FAILURE() << "cannot make a temporary folder: " << why;
    // Throwing from the constructor means the destructor never runs, so nothing is deleted.
    throw std::runtime_error("no temporary folder: " + why);
  }
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Leaves the folder before deleting it, as Windows will not remove a current folder. Errors are
  // swallowed here because a destructor must not throw.
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken away its own rights to the folder, which would stop the removal.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
  writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> folderContents(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> found;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    // is_regular_file follows links, so links are ruled out separately. Folders, links and FIFOs
    // are listed with no bytes.
    const bool plain = entry->is_regular_file() && !entry->is_symlink();
    found.push_back({entry->path().generic_string(), plain ? readFile(entry->path().string()) : std::vector<std::uint8_t>()});
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A file that cannot be opened reads as empty, the same as an empty file.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

// Lowest byte first: 0x00102030 becomes 30 20 10 00.
void appendPixels(std::vector<std::uint8_t>& out, std::uint32_t colour, int count) {
  for (int i = 0; i < count; ++i)
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(colour >> (8 * b)));
}

}  // namespace

// Seven pictures back to back with no header: 189640 pixels of 4 bytes, 758560 bytes in all.
std::vector<std::uint8_t> makeSkin(const SkinColours& c) {
  std::vector<std::uint8_t> out;
  appendPixels(out, c.background, 400 * 300);
  appendPixels(out, c.tonearm, 256 * 256);
  appendPixels(out, c.knob, 28 * 18);
  appendPixels(out, c.rightArrowOff, 20 * 45);
  appendPixels(out, c.rightArrowOn, 20 * 45);
  appendPixels(out, c.leftArrowOff, 20 * 45);
  appendPixels(out, c.leftArrowOn, 20 * 45);
  return out;
}

std::vector<std::uint32_t> solidPicture(std::uint32_t colour) { return std::vector<std::uint32_t>(256 * 256, colour); }

// Song i is 100 + i bytes of value i, so songs differ in both length and content.
PackageContents simplePackage(int songs, std::uint32_t colour) {
  PackageContents contents;
  for (int i = 0; i < songs; ++i)
    contents.songs.push_back({PTR2, std::vector<std::uint8_t>(static_cast<std::size_t>(100 + i), static_cast<std::uint8_t>(i))});
  contents.picture = solidPicture(colour);
  return contents;
}

std::vector<std::uint8_t> le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 24)};
}

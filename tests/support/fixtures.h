// Test fixtures: a fresh working folder per test, and the files the player reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/package_writer.h"

// Makes a fresh temporary folder the working directory for the life of the object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);
// Every name under the folder (generic form), links not followed, with each plain file's bytes, in
// name order: what must stay as it was.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> folderContents(const std::string& folder);
std::vector<std::uint8_t> readFile(const std::string& path);
bool fileExists(const std::string& path);

// Seven colours, one per picture of the skin, in file order.
struct SkinColours {
  std::uint32_t background = 0x00102030, tonearm = 0x00405060, knob = 0x00708090,
                rightArrowOff = 0x00A0B0C0, rightArrowOn = 0x00C0D0E0, leftArrowOff = 0x00E0F000,
                leftArrowOn = 0x00112233;
};
std::vector<std::uint8_t> makeSkin(const SkinColours& colours = {});

// A 256 x 256 picture of one colour.
std::vector<std::uint32_t> solidPicture(std::uint32_t colour);

// A package of `songs` tiny module songs with a solid picture.
PackageContents simplePackage(int songs, std::uint32_t colour = 0x00336699);

// The bytes of a little-endian 32-bit word, for hand-made chunk headers.
std::vector<std::uint8_t> le32(std::uint32_t value);

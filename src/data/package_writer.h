// Writing package files, for the authors' tool and for test fixtures.
//
//   PackageContents c;
//   c.songs.push_back({SIDP, tuneBytes});
//   c.texts.push_back({0, creditsBytes});
//   c.picture = labelPixels;              // 256 x 256, 0x00RRGGBB
//   writePackageFile("disk/songs.znk", c);  // atomically: a temporary file, then rename
//
// Layout written: every song chunk in order, each followed by its texts, then the picture chunk; a
// zero byte between two chunks where the end of one and the tag of the next would spell a tag.
// The low-level appenders write single chunks exactly as given, for fixtures that need odd files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/package.h"

struct PackageSong {
  SongKind kind = PTR2;
  std::vector<std::uint8_t> bytes;
};

struct PackageText {
  std::int32_t identifier = 0;  // the song chunk the text belongs to
  std::vector<std::uint8_t> bytes;
};

struct PackageContents {
  std::vector<PackageSong> songs;
  std::vector<PackageText> texts;
  std::vector<std::uint32_t> picture;  // 256 x 256 pixels, or empty for no picture chunk
  std::uint32_t colorKey = transparentColor;
};

// Appends one song or TEXT chunk: tag, identifier, two zero words, size, body.
void appendChunk(std::vector<std::uint8_t>& out, const char* tag, std::int32_t identifier,
                 const std::vector<std::uint8_t>& body);
// Appends one SPRT chunk: tag, two zero words, width, height, colour key, pixels.
void appendPictureChunk(std::vector<std::uint8_t>& out, std::int32_t width, std::int32_t height,
                        std::uint32_t colorKey, const std::vector<std::uint32_t>& pixels);

std::vector<std::uint8_t> buildPackage(const PackageContents& contents);

// Writes bytes to `path` through a temporary file of its own (mkstemp beside it), fsync and a
// rename, so no half-written or mixed file is ever left under that name, even with two writers at
// once; false (with errno set) when it could not. Replaces what is there.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool writePackageFile(const std::string& path, const PackageContents& contents);

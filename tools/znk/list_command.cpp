// znk list: what a package holds, as the player reads it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "data/package.h"
#include "platform/file_system.h"
#include "song_format.h"

namespace {

struct Listing {
  std::string fileName;
  Package package;
  std::int32_t largestSong = 0;
  std::vector<PackageChunk> chunks;
  std::vector<std::string> titles;
};

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string readTitle(const char* fileName, std::int64_t offset, std::int32_t size) {
  InputFile file;
  if (!inputFileOpen(fileName, file, nullptr)) return {};
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int32_t>(size, 2048)));
  std::string title;
  if (inputFileRead(file, offset, head.data(), static_cast<std::int64_t>(head.size())) == static_cast<std::int64_t>(head.size()))
    if (const SongFormat* f = detectSongFormat(head.data(), head.size())) title = songTitle(*f, head.data(), head.size());
  inputFileClose(file);
  return title;
}

bool readListing(const std::string& fileName, Listing& l, const char** problem) {
  l.fileName = fileName;
  if (!listChunks(fileName.c_str(), l.chunks, problem)) return false;
  std::snprintf(l.package.fileName, packageFileNameSize, "%s", fileName.c_str());
  l.largestSong = readPackage(l.package);
  for (std::int32_t i = 0; i < l.package.songCount; ++i)
    l.titles.push_back(readTitle(fileName.c_str(), l.package.songOffset[static_cast<std::size_t>(i)],
                                 l.package.songSize[static_cast<std::size_t>(i)]));
  return true;
}

const PackageChunk* lastPicture(const Listing& l) {
  const PackageChunk* picture = nullptr;
  for (const PackageChunk& c : l.chunks)
    if (c.type == PackageChunk::Picture) picture = &c;
  return picture;
}

void printText(const Listing& l) {
  std::printf("%s: %d song%s, largest %d bytes\n", l.fileName.c_str(), l.package.songCount,
              l.package.songCount == 1 ? "" : "s", l.largestSong);
  std::size_t song = 0;
  for (const PackageChunk& c : l.chunks) {
    if (c.type != PackageChunk::Song || song >= static_cast<std::size_t>(l.package.songCount)) continue;
    std::printf("  song %zu  %s  kind %d  %d bytes at %d  %s\n", song, c.tag, c.songKind, l.package.songSize[song],
                l.package.songOffset[song], l.titles[song].c_str());
    ++song;
  }
  for (const PackageChunk& c : l.chunks)
    if (c.type == PackageChunk::Text)
      std::printf("  text for song %d  %lld bytes at %lld\n", c.identifier, static_cast<long long>(c.available),
                  static_cast<long long>(c.bodyOffset));
  if (const PackageChunk* p = lastPicture(l))
    std::printf("  picture %d x %d\n", p->width, p->height);
  else
    std::printf("  no picture\n");
}

void printJson(const Listing& l, bool last) {
  std::printf("  {\"fileName\": %s, \"songCount\": %d, \"songs\": [", jsonString(l.fileName).c_str(), l.package.songCount);
  std::size_t song = 0;
  for (const PackageChunk& c : l.chunks) {
    if (c.type != PackageChunk::Song || song >= static_cast<std::size_t>(l.package.songCount)) continue;
    std::printf("%s{\"tag\": %s, \"songKind\": %d, \"songSize\": %d, \"songOffset\": %d, \"title\": %s}", song ? ", " : "",
                jsonString(songTags[c.songKind]).c_str(), c.songKind, l.package.songSize[song], l.package.songOffset[song],
                jsonString(l.titles[song]).c_str());
    ++song;
  }
  std::printf("], \"texts\": [");
  bool first = true;
  for (const PackageChunk& c : l.chunks) {
    if (c.type != PackageChunk::Text) continue;
    std::printf("%s{\"offset\": %lld, \"size\": %lld}", first ? "" : ", ", static_cast<long long>(c.bodyOffset),
                static_cast<long long>(c.available));
    first = false;
  }
  std::printf("], \"picture\": ");
  if (const PackageChunk* p = lastPicture(l))
    std::printf("{\"width\": %d, \"height\": %d}", p->width, p->height);
  else
    std::printf("null");
  std::printf(", \"largestSong\": %d}%s\n", l.largestSong, last ? "" : ",");
}

}  // namespace

int listCommand(const Arguments& arguments) {
  bool json = false;
  std::vector<std::string> files;
  for (const std::string& a : arguments) {
    if (a == "--json")
      json = true;
    else if (!a.empty() && a[0] == '-')
      return fail("list: unknown option '" + a + "'");
    else
      files.push_back(a);
  }
  if (files.empty()) return fail("list: name at least one package file");
  std::vector<Listing> listings(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
  {
    const char* problem = nullptr;
    if (!readListing(files[i], listings[i], &problem)) return fail(files[i] + ": cannot open: " + problem);
  }
  if (json) std::printf("[\n");
  for (std::size_t i = 0; i < listings.size(); ++i) json ? printJson(listings[i], i + 1 == listings.size()) : printText(listings[i]);
  if (json) std::printf("]\n");
  return 0;
}

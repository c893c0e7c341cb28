// znk extract: a package's songs, picture and texts as ordinary files.
#include <cstdio>
#include <string>

#include "commands.h"
#include "data/chunk_kinds.h"
#include "data/package.h"
#include "file_io.h"
#include "picture_pixels.h"
#include "platform/utf8_text.h"
#include "png_io.h"
#include "song_format.h"

namespace {

constexpr std::size_t fileTitleLength = 40;

// A title as part of a file name: letters, digits, '.', '_' and '-', other runs become one '-'.
std::string fileTitle(const std::string& title) {
  std::string out;
  for (char c : title) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (plain)
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
    if (out.size() >= fileTitleLength) break;
  }
  while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  return out;
}

std::string twoDigits(std::size_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02zu", n);
  return text;
}

// "01-text-2.txt": the third text chunk of the file, belonging to song 1, so that it sorts beside its
// song; a text whose identifier names no possible song is "text-2.txt".
std::string textFileName(std::size_t index, const PackageChunk& c) {
  const std::string text = "text-" + std::to_string(index) + ".txt";
  if (c.identifier < 0 || c.identifier >= packageMaxSongs) return text;
  return twoDigits(static_cast<std::size_t>(c.identifier)) + "-" + text;
}

std::vector<std::uint8_t> chunkBody(const std::vector<std::uint8_t>& file, const PackageChunk& c) {
  const auto begin = file.begin() + static_cast<std::ptrdiff_t>(c.bodyOffset);
  return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(c.available));
}

// "00-horizon.mod"; a song whose bytes no format claims keeps its tag: "03-PTR2.bin".
std::string songFileName(std::size_t index, const PackageChunk& c, const std::vector<std::uint8_t>& bytes) {
  const SongFormat* format = detectSongFormat(bytes.data(), bytes.size());
  if (!format) return twoDigits(index) + "-" + songChunkKind(static_cast<SongKind>(c.songKind)).tag + ".bin";
  std::string title = fileTitle(songTitle(*format, bytes.data(), bytes.size()));
  if (title.empty()) title = "song";
  return twoDigits(index) + "-" + title + "." + format->extension;
}

bool pictureFits(const PackageChunk& c) {
  return c.width > 0 && c.height > 0 && c.width <= pngMaxSide && c.height <= pngMaxSide && c.available == c.size;
}

std::vector<std::uint32_t> pictureBody(const std::vector<std::uint8_t>& file, const PackageChunk& c) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
  const std::uint8_t* p = file.data() + c.bodyOffset;
  for (std::size_t i = 0; i < pixels.size(); ++i, p += 4)
    pixels[i] = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return pixels;
}

}  // namespace

int extractCommand(const Arguments& arguments) {
  bool force = false;
  Arguments positional;
  if (const int parsed = forceAndOperands("extract", arguments, force, positional); parsed >= 0) return parsed;
  if (positional.size() != 2) return fail("extract: name one package and the folder to extract it into");
  const std::string& packageName = positional[0];
  const std::string& folder = positional[1];
  // The package's name is shown with its control characters escaped: it may come from a disk.
  const std::string shownName = utf8TextPrintable(packageName);

  std::vector<std::uint8_t> file;
  std::string error;
  if (!readInputFile(packageName, file, error)) return fail(error);
  std::vector<PackageChunk> chunks;
  const char* problem = nullptr;
  if (!listChunks(packageName.c_str(), chunks, &problem)) return fail(packageName + ": cannot open: " + problem);

  std::vector<OutputFile> outputs;
  std::string report;
  std::size_t songs = 0, texts = 0;
  const PackageChunk* picture = nullptr;
  for (const PackageChunk& c : chunks) {
    if (c.type == PackageChunk::Picture) {
      picture = &c;  // the last picture chunk is the one the player shows
      continue;
    }
    if (c.type == PackageChunk::Song && songs == static_cast<std::size_t>(packageMaxSongs)) {
      std::fprintf(stderr, "znk: %s: songs after the first %d are not read by the player; skipped\n",
                   shownName.c_str(), packageMaxSongs);
      ++songs;
      continue;
    }
    if (c.type == PackageChunk::Song && songs > static_cast<std::size_t>(packageMaxSongs)) continue;
    const std::vector<std::uint8_t> body = chunkBody(file, c);
    const std::string name = c.type == PackageChunk::Song ? songFileName(songs++, c, body) : textFileName(texts++, c);
    if (c.available < c.size)
      std::fprintf(stderr, "znk: %s: %s is cut short: %lld of %lld bytes\n", shownName.c_str(), name.c_str(),
                   static_cast<long long>(c.available), static_cast<long long>(c.size));
    report += "  " + name + "  " + std::to_string(body.size()) + " bytes" +
              (c.type == PackageChunk::Text ? ", for song " + std::to_string(c.identifier) : "") + "\n";
    outputs.push_back({name, body});
  }
  if (picture && pictureFits(*picture)) {
    const std::vector<std::uint32_t> pixels = pictureBody(file, *picture);
    const PngImage image = imageFromPixels(pixels.data(), picture->width, picture->height, PixelKey::Keyed);
    outputs.push_back({"picture.png", pngEncode(image, PngChannels::Rgba)});
    report += "  picture.png  " + std::to_string(picture->width) + " x " + std::to_string(picture->height) + "\n";
  } else if (picture) {
    std::fprintf(stderr, "znk: %s: the picture chunk (%d x %d) is not a whole picture; not extracted\n",
                 shownName.c_str(), picture->width, picture->height);
  } else {
    report += "  no picture\n";
  }

  if (!writeOutputFiles(folder, outputs, force, {packageName}, error)) return fail(error);
  say("%s -> %s:\n%s", shownName.c_str(), utf8TextPrintable(folder).c_str(), report.c_str());
  return 0;
}

// znk extract: a package's songs, picture and texts as ordinary files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "data/chunk_kinds.h"
#include "data/package.h"
#include "file_io.h"
#include "picture_pixels.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"
#include "png_io.h"
#include "song_format.h"

namespace fs = std::filesystem;

namespace {

// Counted in bytes, before the number and extension that songFileName adds.
constexpr std::size_t fileTitleLength = 40;

// A title as part of a file name: letters, digits, '.', '_' and '-', other runs become one '-'.
std::string fileTitle(const std::string& title) {
  std::string out;
  for (char c : title) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    // A '-' in the title is not plain and goes through the run branch, so repeated dashes shrink
    // to one and none can open the name. "My  Song!" gives "My-Song-", and the trailing dash is
    // trimmed below.
    if (plain)
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
    if (out.size() >= fileTitleLength) break;
  }
  while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  // Can be empty, for instance for a title of punctuation alone; songFileName then uses "song".
  return out;
}

// Pads to two digits so that names sort in order: 7 gives "07". Larger numbers are not cut, so 123
// stays "123".
std::string twoDigits(std::size_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02zu", n);
  return text;
}

// "01-text-2.txt": the third text chunk of the file, belonging to song 1, so that it sorts beside its
// song; a text whose identifier names no possible song is "text-2.txt".
std::string textFileName(std::size_t index, const PackageChunk& c) {
  const std::string text = "text-" + std::to_string(index) + ".txt";
  // The limit is what a package can hold, not what this one does, so a text for an absent song
  // still gets that song's number.
  if (c.identifier < 0 || c.identifier >= packageMaxSongs) return text;
  return twoDigits(static_cast<std::size_t>(c.identifier)) + "-" + text;
}

// One file to write: a chunk's bytes where they lie in the package, or the picture, encoded when its
// turn comes. Nothing is copied or opened ahead, so a package of thousands of chunks costs one file
// at a time.
struct Extracted {
  std::string name, report;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  const PackageChunk* picture = nullptr;
};

// "00-horizon.mod"; a song whose bytes no format claims keeps its tag: "03-PTR2.bin".
std::string songFileName(std::size_t index, const PackageChunk& c, const std::uint8_t* bytes, std::size_t size) {
  const SongFormat* format = detectSongFormat(bytes, size);
  if (!format) return twoDigits(index) + "-" + songChunkKind(static_cast<SongKind>(c.songKind)).tag + ".bin";
  std::string title = fileTitle(songTitle(*format, bytes, size));
  if (title.empty()) title = "song";
  return twoDigits(index) + "-" + title + "." + format->extension;
}

bool pictureFits(const PackageChunk& c) {
  return c.width > 0 && c.height > 0 && c.width <= pngMaxSide && c.height <= pngMaxSide &&
         static_cast<std::int64_t>(c.width) * c.height <= pngMaxPixels && c.available == c.size;
}

std::vector<std::uint32_t> pictureBody(const std::vector<std::uint8_t>& file, const PackageChunk& c) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
  const std::uint8_t* p = file.data() + c.bodyOffset;
  // The first byte goes into the lowest eight bits whatever the machine's byte order: 11 22 33 44
  // in hex becomes 0x44332211.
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

  std::vector<Extracted> outputs;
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
    Extracted out;
    out.bytes = file.data() + c.bodyOffset;
    out.size = static_cast<std::size_t>(c.available);
    out.name = c.type == PackageChunk::Song ? songFileName(songs++, c, out.bytes, out.size) : textFileName(texts++, c);
    if (c.available < c.size)
      std::fprintf(stderr, "znk: %s: %s is cut short: %lld of %lld bytes\n", shownName.c_str(), out.name.c_str(),
                   static_cast<long long>(c.available), static_cast<long long>(c.size));
    out.report = "  " + out.name + "  " + std::to_string(out.size) + " bytes" +
                 (c.type == PackageChunk::Text ? ", for song " + std::to_string(c.identifier) : "") + "\n";
    outputs.push_back(std::move(out));
  }
  std::string noPicture;
  if (picture && pictureFits(*picture)) {
    Extracted out;
    out.name = "picture.png";
    out.picture = picture;
    out.report = "  picture.png  " + std::to_string(picture->width) + " x " + std::to_string(picture->height) + "\n";
    outputs.push_back(std::move(out));
  } else if (picture) {
    std::fprintf(stderr, "znk: %s: the picture chunk (%d x %d) is not a whole picture; not extracted\n",
                 shownName.c_str(), picture->width, picture->height);
  } else {
    noPicture = "  no picture\n";
  }

  // Every name is looked at before the first is written, so a refusal writes nothing.
  const fs::path base = pathFromText(folder);
  std::error_code code;
  const bool folderExisted = fs::exists(fs::symlink_status(base, code)) || fs::exists(base, code);
  if (folderExisted && !fs::is_directory(base, code)) return fail(folder + ": exists and is not a folder");
  for (const Extracted& out : outputs)
    if (!outputAllowed(textFromPath(base / out.name), {packageName}, force, error)) return fail(error);
  if (!folderExisted && !fs::create_directories(base, code))
    return fail(folder + ": cannot make the folder: " + code.message());

  std::string report;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Extracted& out = outputs[i];
    std::vector<std::uint8_t> encoded;
    if (out.picture) {
      const std::vector<std::uint32_t> pixels = pictureBody(file, *out.picture);
      encoded = pngEncode(imageFromPixels(pixels.data(), out.picture->width, out.picture->height, PixelKey::Keyed),
                          PngChannels::Rgba);
    }
    const std::uint8_t* bytes = out.picture ? encoded.data() : out.bytes;
    const std::size_t size = out.picture ? encoded.size() : out.size;
    if (!writeOutputFile(textFromPath(base / out.name), bytes, size, force, error)) {
      // Each file is whole or absent (the one being written is removed): say which ones are there.
      if (i == 0 && !folderExisted) fs::remove(base, code);
      if (i > 0) say("%s -> %s, cut short:\n%s", shownName.c_str(), utf8TextPrintable(folder).c_str(), report.c_str());
      return fail(error + "; " + std::to_string(i) + " of " + std::to_string(outputs.size()) + " files were written" +
                  (i > 0 ? " (listed above), and are left in " + folder : ""));
    }
    report += out.report;
  }
  say("%s -> %s:\n%s%s", shownName.c_str(), utf8TextPrintable(folder).c_str(), report.c_str(), noPicture.c_str());
  return 0;
}

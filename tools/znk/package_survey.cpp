#include "package_survey.h"

#include <algorithm>
#include <cstdio>

#include "file_io.h"
#include "render/frame_buffer.h"

bool surveyPackage(const std::string& fileName, PackageSurvey& survey, std::string& error) {
  survey = PackageSurvey{};
  survey.fileName = fileName;
  // The whole file first, through the tool's careful reader: a folder, a FIFO or a file too large to
  // be a package stops here, before the player's reader opens it.
  std::vector<std::uint8_t> bytes;
  if (!readInputFile(fileName, bytes, error)) return false;
  if (fileName.size() >= static_cast<std::size_t>(packageFileNameSize)) {
    error = fileName + ": the path is longer than the player's " + std::to_string(packageFileNameSize - 1) + " characters";
    return false;
  }
  const char* problem = nullptr;
  if (!listChunks(fileName.c_str(), survey.chunks, &problem)) {
    error = fileName + ": cannot open: " + problem;
    return false;
  }
  Package package;
  std::snprintf(package.fileName, packageFileNameSize, "%s", fileName.c_str());
  // The picture is never drawn here, only listed: any frame will do as its target.
  static FrameBuffer unusedFrame;
  survey.largestSong = readPackage(package, unusedFrame.pixels);
  for (std::size_t i = 0; i < survey.chunks.size(); ++i) {
    const PackageChunk& c = survey.chunks[i];
    if (c.type == PackageChunk::Picture) survey.picture = static_cast<int>(i);
    if (c.type != PackageChunk::Song) continue;
    ++survey.songChunks;
    if (static_cast<std::int32_t>(survey.songs.size()) == package.songCount) continue;
    // The bytes the player will read for this song: what the file holds of its body.
    const std::size_t begin = static_cast<std::size_t>(std::min<std::int64_t>(c.bodyOffset, static_cast<std::int64_t>(bytes.size())));
    const std::size_t length = std::min(static_cast<std::size_t>(c.available), bytes.size() - begin);
    survey.songs.push_back({c, describeSong(static_cast<SongKind>(c.songKind), bytes.data() + begin, length)});
  }
  return true;
}

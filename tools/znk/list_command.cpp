// znk list: what a package holds, as the player reads it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "json_text.h"
#include "options.h"
#include "package_survey.h"
#include "platform/utf8_text.h"

namespace {

// Reads as "subsong 2 of 5 plays" when startSong is 2 and subsongs is 5. It is used for playable
// tunes only; for a refused one the problem is shown instead.
std::string sidFields(const SongInfo& info) {
  return info.title + "  (by " + info.author + ", released " + info.released + "; subsong " +
         std::to_string(info.startSong) + " of " + std::to_string(info.subsongs) + " plays)";
}

void printText(const PackageSurvey& s) {
  const int songCount = static_cast<int>(s.songs.size());
  // Names and titles come from the disk: shown with their control characters escaped.
  std::printf("%s: %d song%s, largest %d bytes\n", utf8TextPrintable(s.fileName).c_str(), songCount, songCount == 1 ? "" : "s",
              s.largestSong);
  for (std::size_t i = 0; i < s.songs.size(); ++i) {
    const PackageChunk& c = s.songs[i].chunk;
    const SongInfo& info = s.songs[i].info;
    // The problem comes first, so a song that cannot be played shows its reason in brackets
    // whatever its kind.
    const std::string about = !info.playable ? "(" + info.problem + ")" : c.songKind == SIDP ? sidFields(info) : info.title;
    std::printf("  song %zu  %s  kind %d  %lld bytes at %lld  %s\n", i, utf8TextPrintable(c.tag).c_str(), c.songKind,
                static_cast<long long>(c.available), static_cast<long long>(c.bodyOffset),
                utf8TextPrintable(about).c_str());
  }
  // Counts text chunks alone, from 0, so "text 2" here is the chunk that extract names text-2.txt.
  int text = 0;
  for (const PackageChunk& c : s.chunks)
    if (c.type == PackageChunk::Text)
      std::printf("  text %d for song %d  %lld bytes at %lld\n", text++, c.identifier, static_cast<long long>(c.available),
                  static_cast<long long>(c.bodyOffset));
  // An index into s.chunks, negative when there is no picture, so it must be tested before it is
  // used.
  if (s.picture >= 0)
    std::printf("  picture %d x %d\n", s.chunks[s.picture].width, s.chunks[s.picture].height);
  else
    std::printf("  no picture\n");
}

// `last` leaves out the comma after the final object, since JSON allows none before the closing
// bracket.
void printJson(const PackageSurvey& s, bool last) {
  std::printf("  {\"fileName\": %s, \"songCount\": %zu, \"songs\": [", jsonString(s.fileName).c_str(), s.songs.size());
  for (std::size_t i = 0; i < s.songs.size(); ++i) {
    const PackageChunk& c = s.songs[i].chunk;
    const SongInfo& info = s.songs[i].info;
    std::printf("%s{\"tag\": %s, \"songKind\": %d, \"songSize\": %lld, \"songOffset\": %lld, \"title\": %s", i ? ", " : "",
                jsonString(c.tag).c_str(), c.songKind, static_cast<long long>(c.available),
                static_cast<long long>(c.bodyOffset), jsonString(info.title).c_str());
    // These four fields are there only for a playable SID tune, and "problem" only for a song that
    // is not playable, so a reader of the JSON has to treat them as optional.
    if (c.songKind == SIDP && info.playable)
      std::printf(", \"author\": %s, \"released\": %s, \"subsongs\": %d, \"startSong\": %d", jsonString(info.author).c_str(),
                  jsonString(info.released).c_str(), info.subsongs, info.startSong);
    if (!info.playable) std::printf(", \"problem\": %s", jsonString(info.problem).c_str());
    std::printf("}");
  }
  std::printf("], \"texts\": [");
  // The loop index cannot decide the comma here, because chunks of other types are skipped: the
  // first text may well be chunk 5.
  bool first = true;
  for (const PackageChunk& c : s.chunks) {
    if (c.type != PackageChunk::Text) continue;
    std::printf("%s{\"song\": %d, \"offset\": %lld, \"size\": %lld}", first ? "" : ", ", c.identifier,
                static_cast<long long>(c.bodyOffset), static_cast<long long>(c.available));
    first = false;
  }
  std::printf("], \"picture\": ");
  if (s.picture >= 0)
    std::printf("{\"width\": %d, \"height\": %d}", s.chunks[s.picture].width, s.chunks[s.picture].height);
  else
    std::printf("null");
  std::printf(", \"largestSong\": %d}%s\n", s.largestSong, last ? "" : ",");
}

}  // namespace

int listCommand(const Arguments& arguments) {
  bool json = false;
  Arguments files;
  // A result of 0 or more is the exit status to finish with; a negative one means go on.
  const int parsed = parseOptions("list", arguments, {{"json", 'j', false}}, [&](int, const char*) { return json = true; }, files);
  if (parsed >= 0) return parsed;
  if (files.empty()) return fail("list: name at least one package file");
  // Read all first, so that an unreadable file stops the listing before anything is printed. A JSON
  // reader gets a whole array all the same: a refused file is an object with its reason.
  std::vector<PackageSurvey> surveys(files.size());
  // An empty entry marks a package that may be printed; both output forms below go by it.
  std::vector<std::string> refusals(files.size());
  int status = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // An unreadable file ends the text listing at once. One that opens but holds no chunk does
    // not: the other files are still listed, and the status ends up as 1.
    if (!surveyPackage(files[i], surveys[i], refusals[i])) {
      status = fail(refusals[i]);
      if (!json) return status;
    } else if (surveys[i].chunks.empty()) {
      refusals[i] = files[i] + ": no chunk found: not a package";
      status = fail(refusals[i]);
    }
  }
  if (json) {
    std::printf("[\n");
    for (std::size_t i = 0; i < files.size(); ++i) {
      const bool last = i + 1 == files.size();
      // The rfind from position 0 tests whether the reason starts with the name. For "a.znk: no
      // chunk found" it cuts 5 + 2 characters, the name with its colon and space; a reason that
      // starts otherwise is kept whole.
      if (refusals[i].empty())
        printJson(surveys[i], last);
      else  // the reason without the file's name, which the object holds already
        std::printf("  {\"fileName\": %s, \"error\": %s}%s\n", jsonString(files[i]).c_str(),
                    jsonString(refusals[i].substr(refusals[i].rfind(files[i] + ": ", 0) == 0 ? files[i].size() + 2 : 0)).c_str(),
                    last ? "" : ",");
    }
    std::printf("]\n");
    // A good file does not reset the status, so one refusal among many files still gives 1.
    return status;
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (refusals[i].empty()) printText(surveys[i]);
  return status;
}

// One package file as the player reads it (listChunks and readPackage, the player's own reader), with
// each song described through the libraries that play it. `znk list` prints it; `znk check` judges it.
//
//   PackageSurvey s;  std::string error;
//   if (!surveyPackage("rock.znk", s, error)) return fail(error);   // cannot be read at all
//   for (const SurveyedSong& song : s.songs) ... song.chunk, song.info ...
#pragma once

#include <string>
#include <vector>

#include "data/package.h"
#include "song_info.h"

struct SurveyedSong {
  PackageChunk chunk;
  SongInfo info;
};

struct PackageSurvey {
  std::string fileName;
  std::vector<PackageChunk> chunks;  // every chunk, in scan order
  std::vector<SurveyedSong> songs;   // the songs the player keeps (at most packageMaxSongs)
  int songChunks = 0;                // all song chunks, kept or not
  std::int32_t largestSong = 0;      // as readPackage returns it
  int picture = -1;                  // index in chunks of the last picture chunk, the one that counts
};

bool surveyPackage(const std::string& fileName, PackageSurvey& survey, std::string& error);

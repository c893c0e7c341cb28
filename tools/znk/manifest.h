// The disk manifest `znk disk` builds from: a small TOML file.
//
//   skin = "skin/"                      # a folder of the seven skin PNGs, or a system.dat
//   [[package]]
//   file = "tracker-classics"           # the package file's name, numbered by the disk: 1-....znk
//   label = "labels/classics.png"
//   songs = ["horizon.mod", "dojo.sid:3"]
//   texts = ["credits.txt", "1:notes.txt"]   # [N:]FILE, as `znk create --text`
//
// What is read is a subset of TOML: comments, bare keys, basic "..." and literal '...' strings,
// arrays of strings (over several lines, trailing comma allowed) and the [[package]] array of
// tables. Anything else is refused with its line number, so a manifest znk accepts is valid TOML.
#pragma once

#include <string>
#include <vector>

struct ManifestPackage {
  int line = 0;  // of its [[package]] header, for errors
  std::string file, label;
  std::vector<std::string> songs, texts;
};

struct Manifest {
  std::string skin;
  std::vector<ManifestPackage> packages;
};

// false with "LINE: what is wrong" in error.
bool parseManifest(const std::string& text, Manifest& manifest, std::string& error);

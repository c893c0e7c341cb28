// The disk manifest `znk disk` builds from: a TOML file (TOML 1.0, read by toml++).
//
//   skin = "skin/"                      # a folder of the seven skin PNGs, or a system.dat
//   [[package]]
//   file = "tracker-classics"           # the package file's name, numbered by the disk: 1-....znk
//   label = "labels/classics.png"
//   songs = ["horizon.mod", "dojo.sid:3"]
//   texts = ["credits.txt", "1:notes.txt"]   # [N:]FILE, as `znk create --text`
//
// Any TOML spelling of this is read alike (inline tables, literal and multi-line strings, arrays over
// several lines with comments, `package = [{...}]`). Keys other than these, values of another type,
// empty names and a NUL character in a string are refused. Every error starts with
// "FILE:LINE:COLUMN: ", the place in the manifest.
#pragma once

#include <string>
#include <vector>

struct ManifestPackage {
  std::string where;  // "FILE:LINE:COLUMN" of its [[package]] table, for errors
  std::string file, label;
  std::vector<std::string> songs, texts;
};

struct Manifest {
  std::string skin;
  std::vector<ManifestPackage> packages;
};

// Reads `text`, the manifest called `sourceName` in errors; false with the error in `error`.
bool parseManifest(const std::string& text, const std::string& sourceName, Manifest& manifest, std::string& error);

// A package's contents from the files an author names: songs (TUNE.sid:N picks a SID subsong),
// texts (N:FILE attaches one to song N) and a label picture, all read and checked before anything is
// written. `znk create` writes one package from them; `znk disk` a folder of them.
//
//   PackageRequest request{"rock.znk", "label.png", {"credits.txt", "1:notes.txt"}, {"a.mod", "b.sid:2"}};
//   PackageContents contents;  std::string report, error;
//   if (!assemblePackage(request, contents, report, error)) return fail(error);
#pragma once

#include <string>
#include <vector>

#include "data/package_writer.h"

struct PackageRequest {
  std::string output;               // named in the report and in errors
  std::string picture;              // a PNG file
  std::vector<std::string> texts;   // "[N:]FILE", N counted from 0
  std::vector<std::string> songs;   // "FILE[:SUBSONG]", SUBSONG counted from 1
};

// Fills contents; report gets one line per song, text and the picture, as `create` prints them.
bool assemblePackage(const PackageRequest& request, PackageContents& contents, std::string& report, std::string& error);

// "3:notes.txt" -> 3 and "notes.txt"; "notes.txt" -> 0 and "notes.txt". False on a number too large.
bool splitTextArgument(const std::string& argument, long long& song, std::string& file);
// "dojo.sid:3" -> "dojo.sid" and 3; "horizon.mod" -> itself and 0 (no subsong named). False on a
// number too large, and when the part after the last ':' is no number (as in "dojo.sid:-1"), the
// part before it is a file and the whole is not.
bool splitSongArgument(const std::string& argument, std::string& file, long long& subsong);

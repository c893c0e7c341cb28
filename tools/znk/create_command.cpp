// znk create: a package from songs, texts and a label picture.
#include <cstdio>
#include <string>

#include "commands.h"
#include "data/package_writer.h"
#include "file_io.h"
#include "options.h"
#include "package_assembly.h"

// Turns the command line into a PackageRequest, assembles the package in memory and writes it in
// one step. The first operand is the output and the rest are songs. Refusals come in order of
// cost: options, then the output name against every input, then the contents, so a failure at any
// of these points happens before the output is touched. The report is printed after the write has
// succeeded.
int createCommand(const Arguments& arguments) {
  PackageRequest request;
  bool pictureTwice = false, force = false;
  Arguments operands;
  const int parsed = parseOptions("create", arguments, {{"picture", 'p', true}, {"text", 't', true}, {"force", 'f', false}},
                                  [&](int key, const char* value) {
                                    if (key == 'f') {
                                      force = true;
                                    } else if (key == 't') {
                                      request.texts.push_back(value);
                                    } else {
                                      // The earlier value is looked at before it is overwritten. A
                                      // repeat is just noted here and refused once parsing is
                                      // over, with its own message.
                                      pictureTwice = pictureTwice || !request.picture.empty();
                                      request.picture = value;
                                    }
                                    return true;
                                  },
                                  operands);
  if (parsed >= 0) return parsed;
  if (pictureTwice) return fail("create: a package has one picture; --picture is given twice");
  if (operands.empty()) return fail("create: name the package to write, then its songs");
  request.output = operands.front();
  request.songs.assign(operands.begin() + 1, operands.end());
  if (request.picture.empty()) return fail(request.output + ": --picture LABEL.png is required (the label and the icon)");

  // An output forgotten on the command line (`znk create mine1.mod mine2.mod ...`) is a song: it is
  // never replaced, and an existing file only with --force.
  std::string report, error;
  // The list guards the inputs against being overwritten, even with --force.
  std::vector<std::string> inputs{request.picture};
  for (const std::string& song : request.songs) {
    std::string file;
    long long subsong = 0;
    // Both forms are listed: for "tune.sid:3" the file without its subsong and the argument as
    // typed, since a file's real name may contain the colon.
    if (splitSongArgument(song, file, subsong)) inputs.push_back(file);
    inputs.push_back(song);
  }
  for (const std::string& text : request.texts) {
    std::string file;
    long long index = 0;
    // Same double entry as for songs: the file part of N:FILE when it splits, and the whole
    // argument in either case.
    if (splitTextArgument(text, index, file)) inputs.push_back(file);
    inputs.push_back(text);
  }
  if (!outputAllowed(request.output, inputs, force, error)) return fail(error);

  // Everything is read and checked before anything is written.
  PackageContents contents;
  if (!assemblePackage(request, contents, report, error)) return fail(error);
  if (!writeOutputFile(request.output, buildPackage(contents), force, error)) return fail(error);
  say("%s", report.c_str());
  return 0;
}

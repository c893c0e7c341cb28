// znk create: a package from songs, texts and a label picture.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "data/package_writer.h"
#include "options.h"
#include "package_assembly.h"

int createCommand(const Arguments& arguments) {
  PackageRequest request;
  bool pictureTwice = false;
  Arguments operands;
  const int parsed = parseOptions("create", arguments, {{"picture", 'p', true}, {"text", 't', true}},
                                  [&](int key, const char* value) {
                                    if (key == 't') {
                                      request.texts.push_back(value);
                                    } else {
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

  // Everything is read and checked before anything is written.
  PackageContents contents;
  std::string report, error;
  if (!assemblePackage(request, contents, report, error)) return fail(error);
  if (!writePackageFile(request.output, contents)) return fail(request.output + ": cannot write: " + std::strerror(errno));
  say("%s", report.c_str());
  return 0;
}

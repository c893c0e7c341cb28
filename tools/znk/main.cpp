// znk: the authors' tool for musicdisk packages and skins.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands.h"

namespace {

const Command commands[] = {
    {"create", "znk create OUT.znk --picture LABEL.png [--text FILE]... SONG...",
     "Writes a package of the songs, in the order given (at most 100). Each song's kind comes from its\n"
     "own bytes: MOD, S3M, XM and IT modules and PSID tunes; any other file is refused.\n"
     "\n"
     "The picture (any PNG) becomes the 256 x 256 label and icon. A square picture is scaled to fit;\n"
     "any other is cropped to the largest square about its centre and then scaled. Pure red 0xFF0000 is\n"
     "the transparent colour: pixels with alpha below 128 become pure red, and opaque pixels that are\n"
     "exactly pure red become 0xFE0000 so they stay visible (the count is printed).\n"
     "\n"
     "Each --text FILE becomes a TEXT chunk belonging to the first song, in the order given.\n"
     "The package is written to a temporary file and renamed, so OUT.znk is either the whole new\n"
     "package or left as it was.",
     createCommand},
    {"list", "znk list [--json] FILE.znk...",
     "Lists each package's songs (index, tag, kind, size, offset, title), its text chunks, its picture and\n"
     "the size of its largest song. --json prints one JSON array with an object per file.",
     listCommand},
    {"extract", "znk extract [--force] FILE.znk DIR",
     "Writes the package's songs, picture and texts into DIR (made if missing):\n"
     "  NN-title.ext   each song, byte for byte, NN its index from 00 and ext from its format (mod, s3m,\n"
     "                 xm, it, sid); a song of no known format is NN-TAG.bin with its chunk tag\n"
     "  picture.png    the label as stored (without the grooves the player draws), pure red as alpha 0\n"
     "  text-N.txt     the text chunks in file order, N from 0\n"
     "Existing files are not overwritten unless --force is given; on any failure nothing is written.",
     extractCommand},
    {"skin", "znk skin build DIR OUT.dat | znk skin extract [--force] system.dat DIR",
     "Builds the skin file from seven PNG files in DIR, or extracts them from one. The pictures and the\n"
     "sizes they must have:\n"
     "  background.png       400 x 300   opaque: alpha is ignored and pure red is plain red\n"
     "  tonearm.png          256 x 256\n"
     "  knob.png              28 x 18\n"
     "  right-arrow-off.png   20 x 45    no package further right\n"
     "  right-arrow-on.png    20 x 45    the strip can scroll right\n"
     "  left-arrow-off.png    20 x 45    the strip is at its start\n"
     "  left-arrow-on.png     20 x 45    the strip can scroll left\n"
     "In the six sprites pure red 0xFF0000 is transparent: alpha below 128 becomes pure red, and opaque\n"
     "pure red becomes 0xFE0000 so it stays visible. Extracting writes pure red as alpha 0.\n"
     "build writes OUT.dat through a temporary file; extract refuses existing files unless --force.",
     skinCommand},
    {"preview", "znk preview DISKDIR OUT.png [--open N] [--song K] [--strip-offset S] [--tick T]",
     "Writes the 400 x 300 frame the player draws in DISKDIR (its system.dat and *.znk files) at the tick T\n"
     "in milliseconds, after opening package N (default 0, the one start-up opens) and choosing its\n"
     "song K (default 0), with the icon strip scrolled to S (default 0). No sound plays and no window\n"
     "opens; the player's own start-up and frame composition draw it.",
     previewCommand},
    {"wav", "znk wav FILE.znk INDEX OUT.wav [--seconds S]",
     "Renders song INDEX (from 0) of the package through the player's sound layer, offline, into a 16-bit\n"
     "stereo WAV file at the mixing rate: S seconds (default 30). A progress bar shows on a terminal.",
     wavCommand},
    {"web-index", "znk web-index DISKDIR",
     "Writes DISKDIR/index.json, the list of the disk's files that the browser player fetches when it\n"
     "is given the folder's URL (?disk=URL): system.dat (whatever its case) and every *.znk, plain\n"
     "files only, each with its size in bytes, in name order. An index.json already there is replaced.",
     webIndexCommand},
};

void usage(std::FILE* out) {
  std::fprintf(out, "usage: znk COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const Command& c : commands) std::fprintf(out, "  %s\n", c.synopsis);
  std::fprintf(out, "\n'znk COMMAND --help' describes one command.\n");
}

}  // namespace

int fail(const std::string& what) {
  std::fprintf(stderr, "znk: %s\n", what.c_str());
  return 1;
}

bool forceAndOperands(const char* command, const Arguments& arguments, bool& force, Arguments& operands) {
  force = false;
  operands.clear();
  for (const std::string& a : arguments) {
    if (a == "--force" || a == "-f") {
      force = true;
    } else if (a.size() > 1 && a[0] == '-') {
      fail(std::string(command) + ": unknown option '" + a + "'");
      return false;
    } else {
      operands.push_back(a);
    }
  }
  return true;
}

bool wantsHelp(const Arguments& arguments) {
  for (const std::string& a : arguments)
    if (a == "--help" || a == "-h") return true;
  return false;
}

bool parseNumber(const std::string& text, long long minimum, long long maximum, long long& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const Arguments arguments(argv + 2, argv + argc);
  for (const Command& c : commands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    if (wantsHelp(arguments)) {
      std::printf("usage: %s\n\n%s\n", c.synopsis, c.help);
      return 0;
    }
    return c.run(arguments);
  }
  std::fprintf(stderr, "znk: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}

// znk: the authors' tool for musicdisk packages and skins.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "options.h"
#include "platform/utf8_text.h"
#include "state/player_state.h"

#ifndef ZNK_VERSION
// Stands in when the build defines no version, so that --version still has something to print.
#define ZNK_VERSION "unknown"
#endif

namespace {

// The one table behind the command line. Each entry holds a name, a synopsis, the help text and
// the function to run: main looks up the name and calls the function, usage prints the synopses in
// the order they stand here, and printCommandHelp prints synopsis and help together. A new command
// needs an entry here to be found at all. Names must differ, as main runs the first match and
// would never reach a second. The help texts repeat limits and defaults that the commands' own
// code keeps, so a change there has to be made here as well.
const Command commands[] = {
    {"create", "znk create [--force] OUT.znk --picture LABEL.png [--text [N:]FILE]... SONG[:SUBSONG]...",
     "Writes a package of the songs, in the order given (at most 100). Each song's kind comes from its\n"
     "own bytes: MOD, S3M, XM and IT modules and PSID tunes; any other file is refused.\n"
     "\n"
     "  -p, --picture LABEL.png  the label and icon (required). A square picture is scaled to 256 x 256;\n"
     "                           any other is cropped to the largest square about its centre first.\n"
     "                           Pure red 0xFF0000 is the transparent colour: alpha below 128 becomes\n"
     "                           pure red, and opaque pure red becomes 0xFE0000 so it stays visible.\n"
     "  -t, --text [N:]FILE      a TEXT chunk belonging to song N (counted from 0; without N: song 0),\n"
     "                           written after that song's chunk, in the order given\n"
     "  TUNE.sid:SUBSONG         packs the SID tune so that subsong SUBSONG (counted from 1, as in the\n"
     "                           PSID header) plays: the packed copy's start-song field is rewritten\n"
     "  -f, --force              replace OUT.znk if it exists (never when it is one of the inputs)\n"
     "  -q, --quiet              no report of what was packed\n"
     "\n"
     "The package is written to a temporary file and renamed, so OUT.znk is either the whole new\n"
     "package or left as it was.",
     createCommand},
    {"list", "znk list [--json] FILE.znk...",
     "Lists each package's songs (index counted from 0, tag, kind, size, offset, title; for SID tunes the name,\n"
     "author, released fields and the subsongs), its text chunks with the song each belongs to, its\n"
     "picture and the size of its largest song. Titles are UTF-8, as the player's window shows them.\n"
     "  -j, --json   one JSON array with an object per file\n"
     "A file that holds no chunk at all is not a package: it is named on stderr and the status is 1.",
     listCommand},
    {"check", "znk check [--json] DISK-FOLDER | PACKAGE.znk... | MANIFEST.toml...",
     "Reads every package as the player does and reports what the player would stumble on.\n"
     "Problems (the status is 1 when there is one): a file with no chunk at all; a song libopenmpt\n"
     "cannot load, or a SID tune the player refuses (with the reason); a song cut short by the end of\n"
     "the file; a missing picture, or one that is not 256 x 256; more than 100 songs (the rest are\n"
     "ignored); a tag spelled across the end of a chunk, which the player reads as a chunk of its own.\n"
     "Warnings: a module with an empty title (the window's title then ends in \"- \"); a SID tune with\n"
     "several subsongs (only its start song plays); bytes between chunks that belong to no chunk;\n"
     "and for a disk folder: a missing system.dat or one of the wrong size, more than 8 packages (the\n"
     "strip scrolls), file names whose order is not what their numbers say (10 sorts before 2).\n"
     "A manifest (*.toml) is checked as znk disk reads it: a path that leads out of the manifest's\n"
     "folder (absolute, through .., or through a link) or a file that cannot be opened is a problem.\n"
     "  -j, --json   one JSON object: the files, each with its problems and warnings",
     checkCommand},
    {"extract", "znk extract [--force] FILE.znk DIR",
     "Writes the package's songs, picture and texts into DIR (made if missing):\n"
     "  NN-title.ext    each song, byte for byte as packed, NN its index counted from 00, ext from its format\n"
     "                  (mod, s3m, xm, it, sid); a song of no known format is NN-TAG.bin with its tag\n"
     "  NN-text-K.txt   the text chunks in file order, K counted from 0, NN the song each belongs to\n"
     "  picture.png     the label as stored (without the grooves the player draws), pure red as alpha 0\n"
     "  -f, --force     overwrite existing files; without it, nothing is written when one exists",
     extractCommand},
    {"disk", "znk disk [--force] [--allow-outside-paths] MANIFEST.toml DISK-FOLDER",
     "Makes a whole disk folder from a manifest: the skin (a folder of the seven skin PNGs, or a\n"
     "system.dat) and the packages in order, each with its label, songs and texts. Package files are\n"
     "named N-FILE.znk, numbered from 1 with leading zeros as needed, so the player's name order is the\n"
     "manifest's order. Paths are taken from the manifest's folder, and must lead to files inside it\n"
     "(a manifest usually comes with a downloaded disk). Example:\n"
     "\n"
     "  skin = \"skin/\"                     # or \"system.dat\"\n"
     "  [[package]]\n"
     "  file = \"tracker-classics\"          # becomes 1-tracker-classics.znk\n"
     "  label = \"labels/classics.png\"\n"
     "  songs = [\"horizon.mod\", \"dojo.sid:3\"]\n"
     "  texts = [\"credits.txt\", \"1:dojo-notes.txt\"]\n"
     "\n"
     "The manifest is TOML (tables, [[package]] arrays, strings and arrays of strings). The folder is\n"
     "made under a temporary name and renamed when complete.\n"
     "  -f, --force              replace DISK-FOLDER if it exists and holds only a disk's files\n"
     "                           (*.znk, system.dat, index.json); any other folder is left alone\n"
     "      --allow-outside-paths  take the manifest's paths as written: absolute ones, ones that\n"
     "                           climb out with .. and links that lead out of its folder",
     diskCommand},
    {"skin", "znk skin build [--force] DIR OUT.dat | znk skin extract [--force] system.dat DIR",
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
     "build checks every picture and names each one that is missing or of the wrong size, then writes\n"
     "OUT.dat through a temporary file. Both refuse existing files unless -f/--force, and never write\n"
     "over one of their inputs.",
     skinCommand},
    {"template", "znk template [--songs N] [--force] OUT.png",
     "Writes a 256 x 256 label template: the picture is the whole face of the record, drawn as a disc of\n"
     "radius 128 (outside it is transparent). The spindle is marked at the centre, the band from radius\n"
     "50 to 125 where the player draws one groove between each two songs is shaded, and the rings that\n"
     "a package of N songs gets are drawn in it as the player draws them. Paint the label inside radius\n"
     "50 and keep the grooves' band dark.\n"
     "  -n, --songs N   the rings of N songs, 1 to 100 (default 4)\n"
     "  -f, --force     overwrite OUT.png",
     templateCommand},
    {"preview", "znk preview [--force] DISK-FOLDER OUT.png|- [--open N] [--song K] [--strip-offset S] [--tick T]\n"
     "       [--played MS]",
     "Writes the 400 x 300 frame the player draws for DISK-FOLDER (its system.dat and *.znk files) at the\n"
     "tick T in milliseconds, as a PNG file (- for stdout). No sound plays and no window opens; the\n"
     "player's own start-up and frame composition draw it.\n"
     "  -o, --open N          open package N, counted from 0 (default 0, the one start-up opens)\n"
     "  -s, --song K          its song K, counted from 0 (default 0)\n"
     "      --strip-offset S  the icon strip scrolled to S, counted from 0 (default 0)\n"
     "  -t, --tick T          the tick in milliseconds (default 0)\n"
     "      --played MS       the song played on for MS milliseconds first, up to an hour (default 0):\n"
     "                        the arm where that moment of a module puts it\n"
     "  -f, --force           replace OUT.png if it exists (never a file of DISK-FOLDER)",
     previewCommand},
    {"wav", "znk wav [--force] FILE.znk INDEX OUT.wav|- [--seconds S]",
     "Renders song INDEX (counted from 0) of the package through the player's sound layer, offline,\n"
     "into a 16-bit stereo WAV file at the mixing rate, written as it renders. With - the WAV goes to\n"
     "stdout with its sizes set to 0xFFFFFFFF, as streaming WAV writers do.\n"
     "  -s, --seconds S   length in seconds, 1 to 3600 (default 30)\n"
     "  -f, --force       replace OUT.wav if it exists (never the package)\n"
     "A progress bar shows on a terminal.",
     wavCommand},
    {"web-index", "znk web-index DISKDIR",
     "Writes DISKDIR/index.json, the list of the disk's files that the browser player fetches when it\n"
     "is given the folder's URL (?disk=URL): system.dat (whatever its case) and every *.znk, plain\n"
     "files only, each with its size in bytes, in name order. An index.json already there is replaced.",
     webIndexCommand},
    {"web-site", "znk web-site [--force] [--site SITE-FOLDER] DISK-FOLDER OUT-FOLDER",
     "Writes OUT-FOLDER, ready to upload to any static web host: the browser player's page and program,\n"
     "the disk in OUT-FOLDER/disk/ (which the page plays) with its index.json, a gzip copy (FILE.gz)\n"
     "beside every file it makes smaller, and README.txt, which tells the host how to serve it. From\n"
     "DISK-FOLDER only system.dat (whatever its case) and *.znk are taken, plain files alone (links and\n"
     "special files are left out), and at most 1000 files and 256 MB, what a page takes from one disk.\n"
     "Brotli copies (.br) are not made; scripts/web makes them where Debian's brotli is installed.\n"
     "The page's files come from the first folder that holds them:\n"
     "      --site SITE-FOLDER  the browser build's site folder (scripts/web writes build-web/site)\n"
     "  (without --site)        for a znk in a build tree (BUILD/tools/znk/znk): build-web/site beside\n"
     "                          BUILD, where scripts/web puts it; for an installed one (PREFIX/bin/znk):\n"
     "                          PREFIX/share/zunk/web, where `cmake --install` of the browser build puts it\n"
     "  -f, --force             replace OUT-FOLDER if it exists and holds only what web-site writes; any\n"
     "                          other folder is left alone\n"
     "The folder is made under a temporary name beside OUT-FOLDER and renamed when complete.",
     webSiteCommand},
    {"windows-zip", "znk windows-zip [--force] DISKDIR PLAYERDIR OUT.zip",
     "Writes OUT.zip for Windows listeners: a folder named after the zip with the player's zunk.exe\n"
     "and the disk's system.dat and packages beside it, so that double-clicking zunk.exe plays the\n"
     "disk. PLAYERDIR is the folder of the release's Windows zip, or of an installed player, where\n"
     "zunk.exe is; its LICENSES/libraries go into the zip's LICENSES/.\n"
     "  -f, --force       replace OUT.zip if it exists (never an input)",
     windowsZipCommand},
};

// The stream is the caller's choice: stdout when the help was asked for, stderr after a wrong
// call, so that a pipe reading znk's output does not receive the usage text as data.
void usage(std::FILE* out) {
  std::fprintf(out, "usage: znk [--version] [-q] COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const Command& c : commands) std::fprintf(out, "  %s\n", c.synopsis);
  std::fprintf(out,
               "\nPackages and songs are counted from 0; SID subsongs from 1.\n"
               "'znk COMMAND --help' describes one command; -q/--quiet silences the reports.\n");
}

}  // namespace

// Set by main when -q stands before the command, and read by `say`. It has to be set before the
// command runs, since a report already printed cannot be taken back. `fail` does not look at it,
// so errors still show in a quiet run.
bool quiet = false;

// For reports on stdout, with a format as printf takes it. Unlike `fail` it escapes nothing: a
// caller passes names from a disk through utf8TextPrintable first, as extractCommand does. Such
// names belong in the arguments and not in the format, where a '%' in a file name would be read as
// a conversion and fetch an argument that was never passed.
void say(const char* format, ...) {
  if (quiet) return;
  std::va_list values;
  // `format` has to be the last named parameter here, and va_end must run before the function
  // returns.
  va_start(values, format);
  std::vprintf(format, values);
  va_end(values);
}

// Prints nothing when no entry has the name, so a caller must pass it exactly as the table spells
// it.
void printCommandHelp(const char* command) {
  for (const Command& c : commands)
    if (std::strcmp(c.name, command) == 0) std::printf("usage: %s\n\n%s\n", c.synopsis, c.help);
}

// Adds the "znk: " in front and the line end, so `what` needs neither. The result is always 1,
// which lets a command write `return fail(...)` for its exit status; main keeps 2 for a command
// line it cannot make sense of. The text goes through "%s" because a file name in it may hold a
// '%'.
int fail(const std::string& what) {
  // Errors name files and titles from a disk: no control character of theirs reaches the terminal.
  std::fprintf(stderr, "znk: %s\n", utf8TextPrintable(what).c_str());
  return 1;
}

// For commands whose only option of their own is -f/--force. A result of 0 or more is an exit
// status that the caller returns at once; a negative one means that `force` and `operands` are
// filled in and the work can start. How many operands there should be is for the caller to check,
// as extractCommand does with its two.
int forceAndOperands(const char* command, const Arguments& arguments, bool& force, Arguments& operands) {
  // Cleared first, so that only this command line decides and no earlier value of the caller's
  // variable can allow an overwrite.
  force = false;
  // The assignment is also the callback's result: it records the option and hands back true in one
  // expression.
  return parseOptions(command, arguments, {{"force", 'f', false}}, [&](int, const char*) { return force = true; },
                      operands);
}

// Takes a whole decimal number from `minimum` to `maximum`, both included. `value` is written only
// on success, so a default the caller has put there survives a refusal.
bool parseNumber(const std::string& text, long long minimum, long long maximum, long long& value) {
  // strtoll alone would skip leading spaces and accept a sign. Asking for a digit first refuses "
  // 5", "+5" and "-5", so no negative number gets through even where `minimum` is below 0.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtoll sets errno when the number does not fit but never clears it, so a value left by an
  // earlier call would look like an overflow.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // Each test catches something different. 99999999999999999999 sets errno and comes back as the
  // largest long long, which a high enough `maximum` would let pass. "12x" stops at the x, so
  // `end` is not at the closing null; "0x10" stops there too, since base 10 reads only its 0.
  // "007" is accepted as 7.
  if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

// Handles the options before the command, then passes the rest to the table entry of that name.
// The exit status is the command's own, 0 after --version or --help, and 2 when the command line
// names no known command or has an unknown option in front of it.
int main(int argc, char** argv) {
  // The player's own code, run by preview and wav, names the tool in its messages.
  messageName = "znk";
  // Ends up as the index of the command's name, or as argc when only options were given. An empty
  // argument does not start with '-', so it stops the loop and is then looked up, without success,
  // as a command.
  int first = 1;
  // Options before the command: the ones that belong to znk as a whole.
  for (; first < argc && argv[first][0] == '-'; ++first) {
    const std::string a = argv[first];
    // Answered as soon as it is met: what follows on the line is not examined, so even an unknown
    // command after it gives status 0.
    if (a == "--version" || a == "-V") {
      std::printf("znk %s\n", ZNK_VERSION);
      return 0;
    }
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    // The only option here that lets the loop go on. After `znk -q list a.znk` has passed through,
    // `first` is 2 and `quiet` is set for the whole run.
    if (a == "--quiet" || a == "-q") {
      quiet = true;
      continue;
    }
    // Options are compared whole, so short ones cannot be joined: "-qV" ends here, and so does a
    // lone "-". An option that belongs to a command has to come after the command's name.
    std::fprintf(stderr, "znk: unknown option '%s'\n", a.c_str());
    usage(stderr);
    return 2;
  }
  // Reached by plain `znk` and by `znk -q` alike. The test has to come before argv[first] is used
  // as a name, because argv[argc] is a null pointer.
  if (first == argc) {
    usage(stderr);
    return 2;
  }
  // What follows the command's name, without the name itself: `znk -q extract a.znk out` gives
  // {"a.znk", "out"}. As `first` is below argc here, the range is at worst empty, and it is then
  // up to the command to ask for what it needs, as listCommand does.
  const Arguments arguments(argv + first + 1, argv + argc);
  // Only the exact name matches; a shortened one such as "ext" falls through to the error below.
  for (const Command& c : commands)
    if (std::strcmp(argv[first], c.name) == 0) return c.run(arguments);
  std::fprintf(stderr, "znk: unknown command '%s'\n", argv[first]);
  usage(stderr);
  return 2;
}

/*
 * Turns the program's arguments and two environment variables into a CommandLine, which tells the
 * caller whether to run, with which options, or with which exit status to end. Parsing starts from
 * the environment, lets the options overwrite it in the order given, then resolves the one operand
 * into a folder and perhaps a first package. Help and version text go to one stream and complaints
 * to another, both passed in by the caller. The first bad option, --help or --version ends the
 * parse at once, so whatever follows it is not looked at.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/keys.h"
#include "app/start_folder.h"
#include "platform/path_text.h"
#include "platform/user_message.h"

#ifndef ZUNK_VERSION
// Stands in when the build defines no version; a definition from the build must be a string
// literal, since it is printed through %s.
#define ZUNK_VERSION "unknown"
#endif

namespace {

// What "auto" follows and where the settings live differ between systems; the rest of the text is
// the same everywhere.
#ifdef _WIN32
#define scaleAutoHelp \
  "                      auto, the default, follows the display's scale in Windows' settings (2\n" \
  "                      from 150%), else the largest N whose window is at most half the screen's\n" \
  "                      height\n"
#define settingsFileHelp "%APPDATA%\\zunk\\zunk.conf"
#else
// A macro rather than a constant, because helpText joins it to its neighbours as adjacent string
// literals.
#define scaleAutoHelp \
  "                      auto, the default, follows GDK_SCALE, QT_SCALE_FACTOR or Xft.dpi, else\n" \
  "                      the largest N whose window is at most half the screen's height\n"
#define settingsFileHelp "~/.config/zunk/zunk.conf"
#endif

// Ends at the "Keys:" heading because parseCommandLine prints the rows of keyRows() right after
// it.
constexpr const char* helpText =
    "Usage: zunk [OPTIONS] [DISK-FOLDER | PACKAGE.znk]\n"
    "Plays a musicdisk: the packages (*.znk) and the skin (system.dat) of a folder, the current\n"
    "folder when none is given. Given a package, plays its folder with that package on the turntable\n"
    "first.\n"
    "\n"
    "Options:\n"
    "      --sound=ANSWER  answers the sound set-up dialog without showing it: default, nosound,\n"
    "                      cancel or device:NAME (wins over ZUNK_SOUND_SETUP)\n"
    "      --scale=N|auto  shows each pixel as N x N screen pixels, N from 1 to 8 (also ZUNK_SCALE);\n"
    scaleAutoHelp
    "      --unpaced       composes a frame on every pass of the main loop, as fast as the machine\n"
    "                      allows (also ZUNK_UNPACED=1)\n"
    "      --no-config     neither reads nor writes the settings file, " settingsFileHelp "\n"
    "                      (the sound device last chosen, the scale, the volume)\n"
    "  -h, --help          shows this text and ends\n"
    "  -V, --version       shows the version and ends\n"
    "\n"
    "Mouse: drag an icon from the strip onto the record to open its package; swing the tonearm\n"
    "across the record to pick a song; drag the knob to set the volume; the arrows scroll the strip.\n"
    "\n"
    "Keys:\n";

// Starts above every character code, so that a long option's code cannot collide with 'h', 'V',
// ':' or '?' in the switch.
enum OptionCode { soundOption = 1000, scaleOption, unpacedOption, noConfigOption };

// With a null flag field getopt_long returns the last field, so --help and -h share one case. The
// all-null row marks the end of the table and must stay last.
const option longOptions[] = {
    {"sound", required_argument, nullptr, soundOption},
    {"scale", required_argument, nullptr, scaleOption},
    {"unpaced", no_argument, nullptr, unpacedOption},
    {"no-config", no_argument, nullptr, noConfigOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Checks the form alone: "device:" with nothing after it is refused, while "device:x" passes
// whether or not such a device exists.
bool validSoundAnswer(const char* answer) {
  return std::strcmp(answer, "default") == 0 || std::strcmp(answer, "nosound") == 0 ||
         std::strcmp(answer, "cancel") == 0 || (std::strncmp(answer, "device:", 7) == 0 && answer[7] != '\0');
}

// Builds the result for a command line that cannot be used: the message is reported, run is false
// and the exit status is 2. The format must hold exactly one %s, for text; a message beyond 1023
// bytes is cut.
CommandLine failure(std::FILE* err, const char* format, const char* text) {
  char message[1024];
  std::snprintf(message, sizeof message, format, text);
  // The finished message goes in as an argument, not as the format, so a percent sign typed by the
  // user is printed as it stands.
  userMessage(err, "zunk: %s", message);
  CommandLine line;
  line.run = false;
  line.exitStatus = 2;
  return line;
}

// Settings from the environment, which the options then override. A value that means nothing is
// said once and left at the default: the environment is not the user's last word.
void applyEnvironment(PlayerOptions& options, std::FILE* err) {
  // An empty ZUNK_SCALE counts as unset. "auto" gives 0, which still sets scaleGiven, so an
  // explicit auto differs from no setting.
  if (const char* scale = std::getenv("ZUNK_SCALE"); scale && *scale) {
    const std::int32_t n = scaleFromText(scale);
    if (n >= 0) {
      options.scale = n;
      options.scaleGiven = true;
    } else
      std::fprintf(err, "zunk: ZUNK_SCALE=%s is not auto or 1 to %d; using auto\n", scale, largestScale);
  }
  if (const char* unpaced = std::getenv("ZUNK_UNPACED"); unpaced && std::strcmp(unpaced, "1") == 0)
    options.unpaced = true;
}

}  // namespace

// Gives 0 for "auto", the number for a single digit from 1 to largestScale, and -1 for anything
// else: "3" gives 3, while "10", "2x" and an empty text give -1. Reading one digit requires
// largestScale to be at most 9.
std::int32_t scaleFromText(const char* text) {
  if (std::strcmp(text, "auto") == 0) return 0;
  if (text[0] >= '1' && text[0] <= '0' + largestScale && text[1] == '\0') return text[0] - '0';
  return -1;
}

// An empty folder option means the current folder, named here in full, or as "." when the system
// cannot tell it.
std::string folderForMessages(const PlayerOptions& options) {
  if (!options.folder.empty()) return options.folder;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : textFromPath(here);
}

CommandLine parseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  CommandLine line;
  // Must come before the option loop, so that --scale replaces the value of ZUNK_SCALE.
  applyEnvironment(line.options, err);

  // getopt keeps its place in globals: start afresh on every call (0 makes glibc reinitialise).
  optind = 0;
  // Silences getopt's own messages; failure() words them instead.
  opterr = 0;
  for (;;) {
    // The leading colon makes a missing value return ':' rather than '?', which gives it a message
    // of its own.
    const int code = getopt_long(argc, argv, ":hV", longOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case 'h':
        // Written with fputs because the text can contain percent signs, as in the Windows
        // settings path.
        std::fputs(helpText, out);
        for (const KeyRow& row : keyRows()) std::fprintf(out, "  %-18s  %s\n", row.keys, row.what);
        line.run = false;
        return line;
      case 'V':
        std::fprintf(out, "zunk %s\n", ZUNK_VERSION);
        line.run = false;
        return line;
      case soundOption:
        if (!validSoundAnswer(optarg))
          return failure(err, "--sound=%s: the answer is default, nosound, cancel or device:NAME", optarg);
        line.options.soundAnswer = optarg;
        break;
      case scaleOption: {
        const std::int32_t n = scaleFromText(optarg);
        if (n < 0) return failure(err, "--scale=%s: the scale is auto or 1 to 8", optarg);
        line.options.scale = n;
        line.options.scaleGiven = true;
        break;
      }
      case unpacedOption:
        line.options.unpaced = true;
        break;
      case noConfigOption:
        line.options.noConfig = true;
        break;
      case ':':
        return failure(err, "%s needs a value (zunk --help lists the options)", argv[optind - 1]);
      default:
        // An unknown long option leaves optopt 0 and itself in argv[optind - 1].
        if (optopt != 0) {
          const char shortOption[3] = {'-', static_cast<char>(optopt), '\0'};
          return failure(err, "unknown option %s (zunk --help lists the options)", shortOption);
        }
        return failure(err, "unknown option %s (zunk --help lists the options)", argv[optind - 1]);
    }
  }

  // getopt_long has moved the operands behind the options by now, so optind is the first operand
  // and optind + 1 the surplus one named in the message.
  if (argc - optind > 1) return failure(err, "%s: one disk folder or package at most", argv[optind + 1]);
  if (argc - optind == 1) {
    const std::string operand = argv[optind];
    std::error_code error;
    const std::filesystem::path path = pathFromText(operand);
    // The error_code form does not throw; a path that cannot be found ends in the "no such folder"
    // branch below.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before the package name, so a folder whose own name ends in .znk is opened as a
    // folder.
    if (std::filesystem::is_directory(status)) {
      line.options.folder = operand;
    } else if (std::filesystem::is_regular_file(status) && isPackageName(operand)) {
      // "disk/a.znk" gives the folder "disk" and the first package "a.znk"; a bare "a.znk" has no
      // parent path and gives ".".
      line.options.folder = path.has_parent_path() ? textFromPath(path.parent_path()) : std::string(".");
      line.options.firstPackage = textFromPath(path.filename());
    } else if (!std::filesystem::exists(status)) {
      return failure(err, "%s: no such folder or package", operand.c_str());
    } else {
      return failure(err, "%s: not a folder or a package (*.znk)", operand.c_str());
    }
  }
  return line;
}

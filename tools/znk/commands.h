// The znk subcommands: each takes its own arguments (after the command name) and returns the
// process's exit status, 0 on success. Errors are one line on stderr, "znk: FILE: what went wrong",
// and a failing command leaves no file behind. An output that exists is replaced only with --force,
// and never when it is one of the command's inputs.
//
//   znk create, list, check, extract, disk, skin (build, extract), template, preview, wav, web-index,
//   web-site, windows-zip
//
// Indices of packages and songs count from 0 everywhere (--open, --song, wav INDEX, --text N:FILE),
// as the list shows them; SID subsongs (TUNE.sid:N) count from 1, as the PSID header and sidplay do.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* synopsis;
  const char* help;
  int (*run)(const Arguments& arguments);
};

int createCommand(const Arguments& arguments);
int listCommand(const Arguments& arguments);
int extractCommand(const Arguments& arguments);
int skinCommand(const Arguments& arguments);
int previewCommand(const Arguments& arguments);
int wavCommand(const Arguments& arguments);
int webIndexCommand(const Arguments& arguments);
int webSiteCommand(const Arguments& arguments);
int windowsZipCommand(const Arguments& arguments);
int checkCommand(const Arguments& arguments);
int diskCommand(const Arguments& arguments);
int templateCommand(const Arguments& arguments);

// -q/--quiet: no report on stdout, only errors and warnings on stderr.
extern bool quiet;
// printf to stdout, unless quiet.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The command's synopsis and help, as --help shows them.
void printCommandHelp(const char* command);

// Prints "znk: <what>" on stderr and returns 1, for one-line errors.
int fail(const std::string& what);
// Splits the arguments of a command that takes only --force (-f) into that flag and its operands;
// -1 to go on, otherwise the status to exit with (help shown, or an option it does not know).
int forceAndOperands(const char* command, const Arguments& arguments, bool& force, Arguments& operands);
// A whole decimal number from minimum to maximum, as an option's value must be.
bool parseNumber(const std::string& text, long long minimum, long long maximum, long long& value);

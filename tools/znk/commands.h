// The znk subcommands: each takes its own arguments (after the command name) and returns the
// process's exit status, 0 on success. Errors are one line on stderr, "znk: FILE: what went wrong",
// and a failing command leaves no file behind.
//
//   znk create, list, extract, skin (build, extract), preview, wav, web-index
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

// Prints "znk: <what>" on stderr and returns 1, for one-line errors.
int fail(const std::string& what);
bool wantsHelp(const Arguments& arguments);
// Splits the arguments of a command that takes only --force (-f) into that flag and its operands;
// false, having said so, on any other option.
bool forceAndOperands(const char* command, const Arguments& arguments, bool& force, Arguments& operands);
// A whole decimal number from minimum to maximum, as an option's value must be.
bool parseNumber(const std::string& text, long long minimum, long long maximum, long long& value);

// Command-line options for the znk commands, through getopt_long: long options with "=VALUE" or a
// separate value, bundled short flags ("-qf"), "--" to end the options, options before or after the
// operands. Every command also takes -h/--help and -q/--quiet.
//
//   const OptionSpec specs[] = {{"seconds", 's', true}, {"force", 'f', false}};
//   Arguments operands;
//   const int status = parseOptions("wav", arguments, specs, [&](int key, const char* value) {
//     ...; return true;   // false: the value is wrong (the handler has said why)
//   }, operands);
//   if (status >= 0) return status;   // help printed (0) or an error said (1 or 2)
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "commands.h"

struct OptionSpec {
  const char* name;  // the long name, without "--"
  int key;           // its short letter, or a number above 255 for a long option alone
  bool hasValue;
};

// -1 when the command is to run with its operands; otherwise the status to exit with.
int parseOptions(const char* command, const Arguments& arguments, std::initializer_list<OptionSpec> specs,
                 const std::function<bool(int key, const char* value)>& take, Arguments& operands);

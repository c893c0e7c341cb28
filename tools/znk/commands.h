// The znk subcommands: each takes its own arguments (after the command name) and returns the
// process's exit status, 0 on success.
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

int listCommand(const Arguments& arguments);

// Prints "znk: <what>" on stderr and returns 1, for one-line errors.
int fail(const std::string& what);
bool wantsHelp(const Arguments& arguments);

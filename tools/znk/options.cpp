#include "options.h"

#include <getopt.h>

#include <cstdio>
#include <vector>

namespace {

// How the user wrote the option getopt_long stopped at: "--name" as given, or "-c" for a short one.
std::string offendingOption(const char* element, int shortKey, std::initializer_list<OptionSpec> specs) {
  const std::string text = element ? element : "";
  if (text.rfind("--", 0) == 0) {
    const std::string name = text.substr(2, text.find('=') == std::string::npos ? std::string::npos : text.find('=') - 2);
    bool known = name == "help" || name == "quiet";
    for (const OptionSpec& s : specs) known = known || name == s.name;
    // A long option missing its value, or an unknown one; a short one bundled after it is neither.
    if (shortKey == 0 || known) return text.substr(0, text.find('='));
  }
  if (shortKey > 0 && shortKey < 256) return std::string("-") + static_cast<char>(shortKey);
  return text;
}

}  // namespace

int parseOptions(const char* command, const Arguments& arguments, std::initializer_list<OptionSpec> specs,
                 const std::function<bool(int key, const char* value)>& take, Arguments& operands) {
  std::vector<option> longOptions;
  // A leading ':' makes a missing value its own answer, told apart from an unknown option.
  std::string shortOptions = ":hq";
  longOptions.push_back({"help", no_argument, nullptr, 'h'});
  longOptions.push_back({"quiet", no_argument, nullptr, 'q'});
  for (const OptionSpec& s : specs) {
    longOptions.push_back({s.name, s.hasValue ? required_argument : no_argument, nullptr, s.key});
    if (s.key > 0 && s.key < 256) {
      shortOptions += static_cast<char>(s.key);
      if (s.hasValue) shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  const std::string name = std::string("znk ") + command;
  std::vector<std::string> storage(arguments.begin(), arguments.end());
  std::vector<char*> argv{const_cast<char*>(name.c_str())};
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  // optind 0 starts getopt afresh, as each command parses once but tests may run several in turn.
  optind = 0;
  opterr = 0;
  const int argc = static_cast<int>(argv.size() - 1);
  int key;
  while ((key = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr)) != -1) {
    const std::string given = offendingOption(argv[optind - 1], optopt, specs);
    if (key == '?') {
      fail(std::string(command) + ": unknown option '" + given + "' (znk " + command + " --help lists them)");
      return 2;
    }
    if (key == ':') {
      fail(std::string(command) + ": " + given + " needs a value");
      return 2;
    }
    if (key == 'h') {
      printCommandHelp(command);
      return 0;
    }
    if (key == 'q') {
      quiet = true;
      continue;
    }
    if (!take(key, optarg)) return 2;
  }
  // getopt_long has moved the operands behind the options, in their order.
  operands.assign(argv.begin() + optind, argv.begin() + argc);
  return -1;
}

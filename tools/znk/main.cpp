// znk: the authors' tool for musicdisk packages and skins.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

const Command commands[] = {
    {"list", "znk list [--json] FILE.znk...",
     "Lists each package's songs (index, tag, kind, size, offset, title), its text chunks, its picture and\n"
     "the size of its largest song. --json prints one JSON array with an object per file.",
     listCommand},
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

bool wantsHelp(const Arguments& arguments) {
  for (const std::string& a : arguments)
    if (a == "--help" || a == "-h") return true;
  return false;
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

// znk web-index: the index.json a hosted disk's folder needs, so that a browser, which cannot list a
// web server's folder, knows which files to fetch: system.dat (whatever its case) and the packages,
// each with its size, in name order. Links and anything but plain files are left out, as a listing
// of what the folder itself holds.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "file_io.h"
#include "json_text.h"
#include "platform/utf8_text.h"
#include "options.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

struct Listed {
  std::string name;
  std::uintmax_t size = 0;
};

bool sameLetters(const std::string& name, const char* lower) {
  return std::equal(name.begin(), name.end(), lower, lower + std::char_traits<char>::length(lower),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

bool diskFile(const std::string& name) {
  return sameLetters(name, "system.dat") ||
         (name.size() > 4 && sameLetters(name.substr(name.size() - 4), ".znk"));
}


}  // namespace

int webIndexCommand(const Arguments& arguments) {
  Arguments operands;
  const int parsed = parseOptions("web-index", arguments, {}, [](int, const char*) { return true; }, operands);
  if (parsed >= 0) return parsed;
  if (operands.size() != 1) return fail("web-index: name the disk's folder");
  const std::string& folder = operands[0];
  std::error_code code;
  fs::directory_iterator entries(pathFromText(folder), code);
  if (code) return fail(folder + ": cannot list the folder: " + code.message());

  std::vector<Listed> listed;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = textFromPath(entry.path().filename());
    if (!diskFile(name)) continue;
    // Plain files alone, a link not followed.
    std::error_code unread;
    if (!fs::is_regular_file(entry.symlink_status(unread))) continue;
    const std::uintmax_t size = entry.file_size(unread);
    if (unread) continue;
    // JSON takes UTF-8 only, and a strict decoder in the page refuses overlong forms and
    // surrogates: a name of other bytes could not be fetched by its name from a page anyway.
    if (!utf8TextValid(name)) {
      std::fprintf(stderr, "znk: %s: left out, its name is not UTF-8\n", utf8TextPrintable(name).c_str());
      continue;
    }
    listed.push_back({name, size});
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
  if (std::none_of(listed.begin(), listed.end(), [](const Listed& l) { return sameLetters(l.name, "system.dat"); }))
    return fail(folder + ": no system.dat in it");

  std::string json = "{\n  \"files\": [";
  for (std::size_t i = 0; i < listed.size(); ++i) {
    json += i == 0 ? "\n" : ",\n";
    json += "    {\"name\": " + jsonString(listed[i].name) + ", \"size\": " + std::to_string(listed[i].size) + "}";
  }
  json += "\n  ]\n}\n";

  std::string error;
  if (!writeOutputFiles(folder, {{"index.json", std::vector<std::uint8_t>(json.begin(), json.end())}}, true, {}, error))
    return fail(error);
  say("%s/index.json: %zu file%s\n", folder.c_str(), listed.size(), listed.size() == 1 ? "" : "s");
  return 0;
}

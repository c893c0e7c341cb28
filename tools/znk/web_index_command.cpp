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

// JSON takes UTF-8 only: a name of other bytes could not be fetched by its name from a page anyway.
bool validUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int webIndexCommand(const Arguments& arguments) {
  if (arguments.size() != 1 || (arguments[0].size() > 1 && arguments[0][0] == '-'))
    return fail("web-index: name the disk's folder");
  const std::string& folder = arguments[0];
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
    if (!validUtf8(name)) {
      std::fprintf(stderr, "znk: %s: left out, its name is not UTF-8\n", name.c_str());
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

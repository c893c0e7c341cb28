// A hosted disk's listing (web_disk_listing.h), shared by web-index and web-site.
#include "web_disk_listing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "json_text.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"

namespace fs = std::filesystem;

namespace {

// Compares whole names, lengths included, folding only ASCII A to Z in name; lower must already be
// in lower case.
bool sameLetters(const std::string& name, const char* lower) {
  return std::equal(name.begin(), name.end(), lower, lower + std::char_traits<char>::length(lower),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

}  // namespace

bool webDiskSkinName(const std::string& name) { return sameLetters(name, "system.dat"); }

bool webDiskFileName(const std::string& name) {
  // The length must exceed four, so a bare ".znk" is refused while "a.ZNK" passes.
  return webDiskSkinName(name) || (name.size() > 4 && sameLetters(name.substr(name.size() - 4), ".znk"));
}

// The list is complete and sorted only when this returns true; a failure midway can leave some
// entries in files.
bool webDiskList(const std::string& folder, std::vector<WebDiskFile>& files, std::string& error) {
  files.clear();
  std::error_code code;
  fs::directory_iterator entries(pathFromText(folder), code);
  if (code) {
    error = folder + ": cannot list the folder: " + code.message();
    return false;
  }
  // increment reports failure through code instead of throwing. That ends the loop early, and the
  // test after it tells an error from a normal end.
  for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
    const std::string name = textFromPath(entries->path().filename());
    if (!webDiskFileName(name)) continue;
    // Plain files alone, a link not followed.
    std::error_code unread;
    if (!fs::is_regular_file(entries->symlink_status(unread))) continue;
    const std::uintmax_t size = entries->file_size(unread);
    // A file whose size cannot be read is skipped without failing the whole listing.
    if (unread) continue;
    if (!utf8TextValid(name)) {
      std::fprintf(stderr, "znk: %s: left out, its name is not UTF-8\n", utf8TextPrintable(name).c_str());
      continue;
    }
    files.push_back({name, size});
  }
  if (code) {
    error = folder + ": cannot list the folder: " + code.message();
    return false;
  }
  // Directory iteration has no specified order; sorting by name makes the result repeatable.
  std::sort(files.begin(), files.end(), [](const WebDiskFile& a, const WebDiskFile& b) { return a.name < b.name; });
  return true;
}

std::string webIndexJson(const std::vector<WebDiskFile>& files) {
  std::string json = "{\n  \"files\": [";
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The separator goes before each entry, so no comma trails the last one, and an empty list
    // still gives a valid empty array.
    json += i == 0 ? "\n" : ",\n";
    json += "    {\"name\": " + jsonString(files[i].name) + ", \"size\": " + std::to_string(files[i].size) + "}";
  }
  json += "\n  ]\n}\n";
  return json;
}

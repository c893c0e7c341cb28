// znk web-index: the index.json a hosted disk's folder needs, so that a browser, which cannot list a
// web server's folder, knows which files to fetch: system.dat (whatever its case) and the packages,
// each with its size, in name order. Links and anything but plain files are left out, as a listing
// of what the folder itself holds.
#include <algorithm>
#include <string>

#include "commands.h"
#include "file_io.h"
#include "options.h"
#include "web_disk_listing.h"

int webIndexCommand(const Arguments& arguments) {
  Arguments operands;
  const int parsed = parseOptions("web-index", arguments, {}, [](int, const char*) { return true; }, operands);
  if (parsed >= 0) return parsed;
  if (operands.size() != 1) return fail("web-index: name the disk's folder");
  const std::string& folder = operands[0];
  std::vector<WebDiskFile> listed;
  std::string error;
  if (!webDiskList(folder, listed, error)) return fail(error);
  if (std::none_of(listed.begin(), listed.end(), [](const WebDiskFile& f) { return webDiskSkinName(f.name); }))
    return fail(folder + ": no system.dat in it");
  const std::string json = webIndexJson(listed);

  if (!writeOutputFiles(folder, {{"index.json", std::vector<std::uint8_t>(json.begin(), json.end())}}, true, {}, error))
    return fail(error);
  say("%s/index.json: %zu file%s\n", folder.c_str(), listed.size(), listed.size() == 1 ? "" : "s");
  return 0;
}

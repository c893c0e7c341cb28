// znk web-site: a folder to upload as it is, which plays a disk in the browser: the page's files,
// the disk in disk/ (where the page looks when no ?disk= is given) with its index.json, a gzip copy
// beside every file that one makes smaller, and README.txt for whoever hosts it.
//
// The disk folder is a stranger's: only its system.dat and packages are taken, plain files alone
// (a link or a special file is never opened), and no more than a page takes from one disk. The site's
// files are ours, from the browser build. Everything is read and compressed in memory first, then
// written under a temporary name beside OUT-FOLDER and renamed into place; --force replaces only a
// folder that holds what this command writes and nothing else, as znk disk --force does.
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "file_io.h"
#include "gzip_copy.h"
#include "options.h"
#include "own_folder.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "web_disk_listing.h"

namespace fs = std::filesystem;

namespace {

// What the browser build puts in its site folder for the page (web/web.cmake and the linker's
// output), all of which the page needs.
const char* const siteFileNames[] = {"index.html",    "page.css",         "page.js",       "zunk.js",
                                     "zunk.worker.js", "zunk.wasm",        "zunk-audio.js", "isolation-worker.js"};
const char* const readmeName = "README.txt";
const char* const diskFolderName = "disk";

const char* const readmeText =
    "This folder plays a musicdisk in a web browser. Upload all of it as it is; index.html is the page,\n"
    "and it plays the disk in disk/.\n"
    "\n"
    "Any static host serves it. The page needs cross-origin isolation for its threads: where the server\n"
    "can send headers, send these with every file\n"
    "\n"
    "    Cross-Origin-Opener-Policy: same-origin\n"
    "    Cross-Origin-Embedder-Policy: require-corp\n"
    "\n"
    "and zunk.wasm as application/wasm. Where it cannot (GitHub Pages, many shared hosts), the page\n"
    "isolates itself through isolation-worker.js and loads once more at the first visit; that needs\n"
    "HTTPS (or localhost).\n"
    "\n"
    "The .gz files are gzip copies, for a server that sends FILE.gz in place of FILE with\n"
    "Content-Encoding: gzip (nginx: gzip_static on; Caddy: file_server { precompressed gzip }). Hosts\n"
    "that compress by themselves (GitHub Pages, Netlify, most CDNs) or serve a zip as it is (itch.io)\n"
    "do not need them: leave them out.\n"
    "\n"
    "disk/index.json lists the disk's files for the page, which cannot list a server's folder. After\n"
    "changing disk/, run `znk web-index disk` again. A page takes at most 1000 files and 256 MB from\n"
    "one disk. A disk elsewhere opens with index.html?disk=URL; its server must then send\n"
    "Access-Control-Allow-Origin.\n";

struct SitePlan {
  std::vector<OutputFile> top, disk;  // the folder's own files, and those in disk/
};

bool regularFile(const fs::path& path) {
  std::error_code code;
  return fs::is_regular_file(fs::status(path, code));
}

bool holdsSite(const fs::path& folder) {
  return std::all_of(std::begin(siteFileNames), std::end(siteFileNames),
                     [&](const char* name) { return regularFile(folder / name); });
}

// The site's files: the folder given, else the browser build beside a build tree that this znk is in
// (BUILD/tools/znk/znk, and scripts/web's build-web/site beside BUILD), else an install prefix's
// (PREFIX/bin/znk and PREFIX/share/zunk/web).
bool findSite(const std::string& given, fs::path& site, std::string& error) {
  if (!given.empty()) {
    site = given;
    if (holdsSite(site)) return true;
    error = given + ": not the browser build's site (no index.html, zunk.wasm and the page's other files)";
    return false;
  }
  const std::string home = programFolder();
  std::vector<fs::path> places;
  if (!home.empty()) {
    const fs::path tool = pathFromText(home);
    const fs::path build = tool.parent_path().parent_path();
    if (tool.filename() == "znk" && regularFile(build / "CMakeCache.txt"))
      places.push_back((build.parent_path() / "build-web" / "site").lexically_normal());
    else
      places.push_back((tool.parent_path() / "share" / "zunk" / "web").lexically_normal());
  }
  for (const fs::path& place : places)
    if (holdsSite(place)) {
      site = place;
      return true;
    }
  error = "web-site: no browser build found";
  if (!places.empty()) error += " in " + textFromPath(places[0]);
  error += "; name its folder with --site (scripts/web builds it)";
  return false;
}

void addWithCopy(std::vector<OutputFile>& files, const std::string& name, std::vector<std::uint8_t> bytes) {
  std::vector<std::uint8_t> copy;
  if (gzipCopy(bytes, copy) && copy.size() < bytes.size()) files.push_back({name + ".gz", std::move(copy)});
  files.push_back({name, std::move(bytes)});
}

bool planSite(const fs::path& site, SitePlan& plan, std::string& error) {
  for (const char* name : siteFileNames) {
    std::vector<std::uint8_t> bytes;
    if (!readInputFile(textFromPath(site / name), bytes, error)) return false;
    addWithCopy(plan.top, name, std::move(bytes));
  }
  plan.top.push_back({readmeName, std::vector<std::uint8_t>(readmeText, readmeText + std::strlen(readmeText))});
  return true;
}

bool planDisk(const std::string& folder, SitePlan& plan, std::string& report, std::string& error) {
  std::vector<WebDiskFile> listed;
  if (!webDiskList(folder, listed, error)) return false;
  if (std::none_of(listed.begin(), listed.end(), [](const WebDiskFile& f) { return webDiskSkinName(f.name); })) {
    error = folder + ": no system.dat in it";
    return false;
  }
  if (listed.size() > webDiskMaxFiles) {
    error = folder + ": " + std::to_string(listed.size()) + " files; a page takes at most " +
            std::to_string(webDiskMaxFiles) + " from one disk";
    return false;
  }
  // The sizes the listing gives are looked at before any file is read, as a page checks an index.
  std::uintmax_t total = 0;
  for (const WebDiskFile& file : listed) total += file.size;
  if (total > webDiskMaxBytes) {
    error = folder + ": more than " + std::to_string(webDiskMaxBytes >> 20) + " MB; a page takes at most that from one disk";
    return false;
  }
  total = 0;
  for (WebDiskFile& file : listed) {
    const fs::path path = pathFromText(folder) / pathFromText(file.name);
    // Looked at again just before the read: a name made a link since the listing is not opened.
    std::error_code code;
    if (!fs::is_regular_file(fs::symlink_status(path, code))) {
      error = textFromPath(path) + ": no longer a plain file";
      return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!readInputFile(textFromPath(path), bytes, error)) return false;
    total += bytes.size();
    if (total > webDiskMaxBytes) {
      error = folder + ": more than " + std::to_string(webDiskMaxBytes >> 20) + " MB; a page takes at most that from one disk";
      return false;
    }
    file.size = bytes.size();  // the index says what was copied
    addWithCopy(plan.disk, file.name, std::move(bytes));
  }
  const std::string json = webIndexJson(listed);
  addWithCopy(plan.disk, "index.json", std::vector<std::uint8_t>(json.begin(), json.end()));
  report = std::to_string(listed.size()) + " disk file" + (listed.size() == 1 ? "" : "s") + ", " +
           std::to_string((total + 1023) / 1024) + " KB";
  return true;
}

// The name without a compressed copy's ending.
std::string original(const std::string& name) {
  for (const char* ending : {".gz", ".br"})
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ending) == 0) return name.substr(0, name.size() - 3);
  return name;
}

bool siteName(const std::string& name) {
  const std::string plain = original(name);
  return plain == readmeName ||
         std::any_of(std::begin(siteFileNames), std::end(siteFileNames), [&](const char* n) { return plain == n; });
}

bool diskName(const std::string& name) {
  const std::string plain = original(name);
  return plain == "index.json" || webDiskFileName(plain);
}

const OwnFolder siteFolder = {"site", "a site's folder",
                              "znk web-site does not write; only a folder it made is replaced", siteName,
                              diskFolderName, diskName};

bool writeSite(const std::string& target, const SitePlan& plan, bool force, std::string& error) {
  return ownFolderReplace(target, siteFolder, force, {},
                          [&](const std::string& folder, std::string& why) {
                            return writeOutputFiles(folder, plan.top, false, {}, why) &&
                                   writeOutputFiles(textFromPath(pathFromText(folder) / diskFolderName), plan.disk,
                                                    false, {}, why);
                          },
                          error);
}

}  // namespace

int webSiteCommand(const Arguments& arguments) {
  constexpr int siteKey = 256;
  bool force = false;
  std::string given;
  Arguments operands;
  const int parsed = parseOptions("web-site", arguments, {{"force", 'f', false}, {"site", siteKey, true}},
                                  [&](int key, const char* value) {
                                    if (key == 'f') force = true;
                                    else given = value;
                                    return true;
                                  }, operands);
  if (parsed >= 0) return parsed;
  if (operands.size() != 2) return fail("web-site: name the disk's folder and the folder to make");
  const std::string& disk = operands[0];
  const std::string& target = operands[1];

  fs::path site;
  SitePlan plan;
  std::string error, report;
  if (!findSite(given, site, error)) return fail(error);
  if (!planDisk(disk, plan, report, error)) return fail(error);
  if (!planSite(site, plan, error)) return fail(error);
  if (!writeSite(target, plan, force, error)) return fail(error);
  say("%s: the page from %s, %s in disk/\n", target.c_str(), textFromPath(site).c_str(), report.c_str());
  return 0;
}

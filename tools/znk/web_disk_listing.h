// What a hosted disk's folder offers a browser: its system.dat (whatever its case) and packages,
// plain files only, in name order, and the index.json the page reads to know what to fetch.
//
//   std::vector<WebDiskFile> files = webDiskList("disk", error);   // empty, with error, when unlisted
//   std::string json = webIndexJson(files);
//
// A name that is not UTF-8 is left out with a warning on stderr: JSON holds UTF-8 alone, and a page
// could not ask for the file by its name anyway.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WebDiskFile {
  std::string name;
  std::uintmax_t size = 0;
};

// The most a page takes from one hosted disk; it refuses an index of more before fetching anything.
constexpr std::size_t webDiskMaxFiles = 1000;
constexpr std::uintmax_t webDiskMaxBytes = 256u << 20;

// system.dat or *.znk, in any case, as the player and the page read them.
bool webDiskFileName(const std::string& name);
// Whether the name is system.dat in any case.
bool webDiskSkinName(const std::string& name);
// The folder's disk files; links, folders and special files are left out, never followed. False when
// the folder cannot be listed.
bool webDiskList(const std::string& folder, std::vector<WebDiskFile>& files, std::string& error);
std::string webIndexJson(const std::vector<WebDiskFile>& files);

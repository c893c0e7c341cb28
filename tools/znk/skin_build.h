// The skin file's bytes from a folder of its seven PNG pictures, for `znk skin build` and `znk disk`.
//
//   std::vector<std::uint8_t> skin;  std::string report;  std::vector<std::string> errors;
//   for (const std::string& path : skinPicturePaths("art")) ...   // "art/background.png", ...
//   if (!buildSkinBytes("art", skin, report, errors)) ... every bad picture is in errors ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The seven files a skin is built from, in the folder.
std::vector<std::string> skinPicturePaths(const std::string& folder);
// Reads every picture, so that one run names each that is missing or of the wrong size.
bool buildSkinBytes(const std::string& folder, std::vector<std::uint8_t>& skin, std::string& report,
                    std::vector<std::string>& errors);

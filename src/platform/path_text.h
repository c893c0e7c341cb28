// Paths as the program's text: UTF-8 on every system. std::filesystem converts a narrow string with
// the C library's locale, which on Windows is not UTF-8 even where the system's code page is: these
// two convert explicitly, so that a folder named in any script is found and shown as it is named.
//
//   std::filesystem::path folder = pathFromText(argument);
//   std::printf("%s\n", textFromPath(folder).c_str());
//
// On Linux both are the bytes as they are.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path pathFromText(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string textFromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

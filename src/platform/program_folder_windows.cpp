// The program's folder on Windows: the module's own file name, asked in UTF-16 (its folder may be
// named in any script) and given back in UTF-8.
#include <windows.h>

#include <vector>

#include "platform/program_folder.h"

std::string programFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) break;
    if (path.size() >= 32768) return std::string();
    path.resize(path.size() * 2);
  }
  std::wstring file(path.data());
  const std::size_t separator = file.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::string();
  file.resize(separator);
  const int size = WideCharToMultiByte(CP_UTF8, 0, file.c_str(), static_cast<int>(file.size()), nullptr, 0, nullptr, nullptr);
  std::string folder(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, file.c_str(), static_cast<int>(file.size()), folder.data(), size, nullptr, nullptr);
  return folder;
}

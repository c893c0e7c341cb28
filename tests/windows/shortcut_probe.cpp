// Reads a shortcut (.lnk) as Explorer does, through the shell's own IShellLink, and prints what
// starting it runs: the target, its working folder and its arguments, one a line, in UTF-8.
//
//   shortcut_probe LINK.lnk
#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

#include "probe_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shortcut_probe LINK.lnk\n");
    return 64;
  }
  if (FAILED(CoInitialize(nullptr))) return 65;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return 66;
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return 67;
  if (FAILED(file->Load(wide(argv[1]).c_str(), STGM_READ))) {
    std::fprintf(stderr, "shortcut_probe: %s: cannot be read\n", argv[1]);
    return 1;
  }
  wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {}, arguments[1024] = {};
  link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  link->GetWorkingDirectory(folder, MAX_PATH);
  link->GetArguments(arguments, 1024);
  std::printf("%s\n%s\n%s\n", utf8(target).c_str(), utf8(folder).c_str(), utf8(arguments).c_str());
  file->Release();
  link->Release();
  CoUninitialize();
  return 0;
}

// Fuzz target: a disk manifest of any bytes, read as znk disk reads it. A manifest that is read
// has a skin and packages that each have a file, a label and songs, and no name holds a NUL; one that
// is refused is refused with its place, "fuzz.toml:LINE:COLUMN: " and what is wrong.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "znk/manifest.h"

namespace {

bool named(const std::string& text) { return !text.empty() && text.find('\0') == std::string::npos; }

// "fuzz.toml:" then two numbers of at least 1, each followed by ':', then a blank and a message.
bool placed(const std::string& error) {
  const std::string prefix = "fuzz.toml:";
  if (error.rfind(prefix, 0) != 0) return false;
  std::size_t at = prefix.size();
  for (int field = 0; field < 2; ++field) {
    const std::size_t digits = error.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos || error[digits] != ':' || error[at] == '0') return false;
    at = digits + 1;
  }
  return error.size() > at + 1 && error[at] == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Manifest manifest;
  std::string error;
  if (!parseManifest(text, "fuzz.toml", manifest, error)) {
    if (!placed(error)) std::abort();
    return 0;
  }
  if (!named(manifest.skin) || manifest.packages.empty()) std::abort();
  for (const ManifestPackage& p : manifest.packages) {
    if (!named(p.file) || !named(p.label) || p.songs.empty() || p.where.rfind("fuzz.toml:", 0) != 0) std::abort();
    for (const std::string& s : p.songs)
      if (!named(s)) std::abort();
    for (const std::string& t : p.texts)
      if (!named(t)) std::abort();
  }
  return 0;
}

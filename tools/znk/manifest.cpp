/*
 * Turns the TOML text of a manifest into a Manifest, or into one error that carries its place.
 * toml++ builds the tree first; a ManifestReader then walks it from the top table through each
 * package down to single strings. The reading methods return false as soon as something is wrong,
 * with the message already in the caller's error string, so the first fault ends the read.
 * Packages gather in the reader and reach the manifest only after the last check.
 */
#include "manifest.h"

#include <toml++/toml.h>

namespace {

class ManifestReader {
 public:
  ManifestReader(const std::string& sourceName, std::string& error) : sourceName_(sourceName), error_(error) {}

  std::string where(const toml::source_position& at) const {
    return sourceName_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
  }

  // Always false, so that a caller can set the error and leave in one return statement.
  bool wrong(const toml::source_position& at, const std::string& what) {
    error_ = where(at) + ": " + what;
    return false;
  }

  bool string(const toml::node& node, const std::string& key, std::string& out) {
    const auto* value = node.as_string();
    if (!value) return wrong(node.source().begin, key + " is a " + typeName(node) + "; it takes a string");
    out = value->get();
    // Refusing empty strings here lets package() and read() take an empty field to mean that its
    // key was not given.
    if (out.empty()) return wrong(node.source().begin, key + " is empty");
    // A path is cut at a NUL by every file system call: it would name another file.
    if (out.find('\0') != std::string::npos) return wrong(node.source().begin, key + " holds a NUL character");
    return true;
  }

  bool strings(const toml::node& node, const std::string& key, std::vector<std::string>& out) {
    const auto* array = node.as_array();
    if (!array) return wrong(node.source().begin, key + " is a " + typeName(node) + "; it takes an array of strings");
    // An empty array passes here: package() refuses it for songs, while texts = [] is the same as
    // no texts.
    for (const toml::node& item : *array) {
      std::string text;
      if (!string(item, "an item of " + key, text)) return false;
      out.push_back(std::move(text));
    }
    return true;
  }

  bool package(const toml::node& node) {
    const auto* table = node.as_table();
    if (!table) return wrong(node.source().begin, "each package is a table: [[package]]");
    ManifestPackage p;
    p.where = where(table->source().begin);
    // toml++ keeps a table's keys sorted, so of two faults the one reported is first by key, not
    // by line: a bad file comes before a bad songs.
    for (const auto& [key, value] : *table) {
      const std::string name(key.str());
      bool read = false;
      if (name == "file") read = string(value, name, p.file);
      else if (name == "label") read = string(value, name, p.label);
      else if (name == "songs") read = strings(value, name, p.songs);
      else if (name == "texts") read = strings(value, name, p.texts);
      else return wrong(key.source().begin, "unknown key '" + name + "' in a package (file, label, songs, texts)");
      if (!read) return false;
    }
    const std::string what = p.file.empty() ? "the package" : "the package " + p.file;
    if (p.file.empty()) return wrong(table->source().begin, what + " has no file = \"...\"");
    if (p.label.empty()) return wrong(table->source().begin, what + " has no label = \"...\"");
    if (p.songs.empty()) return wrong(table->source().begin, what + " has no songs = [...]");
    packages_.push_back(std::move(p));
    return true;
  }

  bool read(const toml::table& top, Manifest& manifest) {
    // A missing key has no place of its own, so it is reported at 1:1.
    const toml::source_position start{1, 1};
    for (const auto& [key, value] : top) {
      const std::string name(key.str());
      if (name == "skin") {
        if (!string(value, name, manifest.skin)) return false;
      } else if (name == "package") {
        // [[package]] and package = [{...}] both arrive as an array, in file order; a single
        // [package] is a table and is refused.
        const auto* array = value.as_array();
        if (!array) return wrong(key.source().begin, "the only table is [[package]] (one for each package, in disk order)");
        for (const toml::node& item : *array)
          if (!package(item)) return false;
      } else {
        return wrong(key.source().begin, "unknown key '" + name + "' before the first [[package]] (only skin)");
      }
    }
    if (manifest.skin.empty()) return wrong(start, "no skin = \"...\" (a folder of the skin's PNGs, or a system.dat)");
    if (packages_.empty()) return wrong(start, "no [[package]]");
    manifest.packages = std::move(packages_);
    return true;
  }

 private:
  static std::string typeName(const toml::node& node) {
    switch (node.type()) {
      case toml::node_type::table: return "table";
      case toml::node_type::array: return "array";
      case toml::node_type::string: return "string";
      case toml::node_type::integer: return "integer";
      case toml::node_type::floating_point: return "number";
      case toml::node_type::boolean: return "boolean";
      default: return "date or time";
    }
  }

  const std::string& sourceName_;
  std::string& error_;
  std::vector<ManifestPackage> packages_;
};

}  // namespace

bool parseManifest(const std::string& text, const std::string& sourceName, Manifest& manifest, std::string& error) {
  // Nothing from an earlier read survives; after a failure skin may be filled, but packages is
  // empty.
  manifest = Manifest{};
  ManifestReader reader(sourceName, error);
  // A syntax error comes back in the result only with toml++'s exceptions turned off
  // (TOML_EXCEPTIONS 0).
  toml::parse_result result = toml::parse(std::string_view(text), sourceName);
  if (!result) return reader.wrong(result.error().source().begin, std::string(result.error().description()));
  return reader.read(result.table(), manifest);
}

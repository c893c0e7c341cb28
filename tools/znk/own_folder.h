// A folder that one znk command writes whole (a disk, a web site), put where an old one may stand:
// it is made under a temporary name beside the target and moved in at once, and an old folder is
// replaced only when it holds nothing but what the command writes. What comes out of a swap is looked
// at again (the old folder may have been swapped for another meanwhile) and anything else goes back;
// the old folder is removed name by name, never through a link, so whatever came into it stays.
//
//   const OwnFolder disk = {"disk", "a disk folder", "no disk holds; ...", isDiskFile, nullptr, nullptr};
//   if (!ownFolderReplace(target, disk, force, inputs, writeTheFiles, error)) return fail(error);
#pragma once

#include <functional>
#include <string>
#include <vector>

struct OwnFolder {
  const char* what;        // "disk": "the old disk's folder", "while the disk was made"
  const char* called;      // "a disk folder": "… is never written through one"
  const char* refusal;     // what follows "TARGET: holds NAMES, which " when other things are there
  bool (*ours)(const std::string& name);     // a plain file of the folder that the command writes
  const char* subfolder;   // a folder of the command's own inside it ("disk"), or nullptr
  bool (*oursInSubfolder)(const std::string& name);
};

// Writes the new folder's files into the (empty, private) folder named by the first argument.
using OwnFolderWriter = std::function<bool(const std::string& folder, std::string& error)>;

// Puts the folder `write` fills at `target`: refused when the target is a link or not a folder, when
// it exists and `force` is not given, when it holds one of `inputs` (what the folder is made from) or
// anything the command does not write. False with the reason in `error`; nothing is left behind.
bool ownFolderReplace(const std::string& target, const OwnFolder& kind, bool force,
                      const std::vector<std::string>& inputs, const OwnFolderWriter& write, std::string& error);

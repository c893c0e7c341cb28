// The keyboard: one table of the keys the player takes, each a command of app/player_commands.h,
// so that a key does what the pointer or the desktop does with the same command. The help text
// (app/command_line.cpp) is made from the table, and the documentation is checked against it.
//
//   pressKey(virtualKey, flags);   // WM_KEYDOWN's virtual-key code and modifier flags (platform/window.h)
//   for (const KeyRow& row : keyRows()) ... row.keys, row.what ...
//
// Keys with Alt, and keys with Ctrl other than those a row takes with Ctrl (Ctrl+Q), belong to the
// desktop and do nothing here; so does every key but quit while a pointer drag is in progress (the
// drag owns the controls).
#pragma once

#include <cstdint>
#include <span>

struct KeyAction {
  std::uint32_t virtualKey = 0;
  void (*run)() = nullptr;
};

struct KeyRow {
  const char* keys;           // as the help text and the documentation name them: "Left, Right"
  const char* what;           // what they do, in the words the help text and the documentation use
  KeyAction actions[4];       // the keys' codes (letters as capitals) and their commands
  bool withControl = false;   // taken with Ctrl held too, and while a drag is in progress
};

std::span<const KeyRow> keyRows();

void pressKey(std::uint32_t virtualKey, std::intptr_t flags);

/*
 * Parses a note from left to right: letter, optional accidental, then octave.
 */
#include "common/note_name.h"

#include <stdexcept>

int noteNumber(const std::string& name) {
  static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("not a note: " + name);
  int semitone = letters[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // Bb3 gives 36 + 10 = 46; Cb4 gives 48 - 1 = 47.
  return std::stoi(name.substr(i)) * 12 + semitone;
}

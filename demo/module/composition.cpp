#include "composition.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "instruments.h"

namespace demo::module {

namespace {

// Channels, panned left, right, right, left by every Amiga-style player.
constexpr int kDrumChannel = 0;
constexpr int kBassChannel = 1;
constexpr int kChordChannel = 2;
constexpr int kLeadChannel = 3;
constexpr int kRowsPerBar = 16;  // sixteenth notes at speed 6 and 125 BPM

// Effects of the format used here.
constexpr int kArpeggio = 0x0;
constexpr int kVibrato = 0x4;
constexpr int kSetVolume = 0xC;
constexpr int kSetSpeed = 0xF;

// A chord as its root (a note name such as "A3") and its kind.
struct Chord {
  const char* root;
  bool minor;
};

// One bar of every part. Drums: k kick, s snare, h closed hat, o open hat, . nothing. Bass: R the
// chord's root, O an octave up, F the fifth, - hold, . stop. Chords: x strike the chord, - let it
// ring, . stop. Lead: note names, -- hold, == stop, .. nothing.
struct Bar {
  Chord chord;
  const char* drums;
  const char* bass;
  const char* chords;
  const char* lead;
};

using Passage = std::vector<Bar>;

// Note names count from C2 = 0 (the bass's C-1) upwards; "C#4" and "Bb3" both work.
int parseNote(const std::string& name) {
  static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
    throw std::invalid_argument("not a note: " + name);
  int semitone = letters[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  int octave = std::stoi(name.substr(i));
  return (octave - 2) * 12 + semitone;
}

std::vector<std::string> tokens(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  if (out.size() != kRowsPerBar) throw std::invalid_argument(std::string("a bar needs 16 steps: ") + text);
  return out;
}

std::string steps(const char* text) {
  std::string s(text);
  if (s.size() != kRowsPerBar) throw std::invalid_argument("a bar needs 16 steps: " + s);
  return s;
}

ModCell note(int sample, int modNote, int effect = 0, int parameter = 0) {
  return {sample, periodOf(modNote), effect, parameter};
}

void writeDrums(ModPattern& p, int firstRow, const Bar& bar) {
  std::string s = steps(bar.drums);
  for (int i = 0; i < kRowsPerBar; ++i) {
    // Drums are made to sound right at C-3.
    constexpr int kDrumNote = 24;
    int sample = s[i] == 'k' ? kKick : s[i] == 's' ? kSnare : s[i] == 'h' ? kClosedHat
               : s[i] == 'o' ? kOpenHat : 0;
    if (sample) p.rows[firstRow + i][kDrumChannel] = note(sample, kDrumNote);
  }
}

void writeBass(ModPattern& p, int firstRow, const Bar& bar) {
  std::string s = steps(bar.bass);
  // The bass's 64-sample cycle makes C-1 sound as C2, so the note names map one to one.
  int root = parseNote(bar.chord.root) % 12;
  if (root < 4) root += 12;  // keep the roots between E2 and D#3, where a bass sits
  for (int i = 0; i < kRowsPerBar; ++i) {
    ModCell& cell = p.rows[firstRow + i][kBassChannel];
    if (s[i] == 'R') cell = note(kBass, root);
    else if (s[i] == 'O') cell = note(kBass, root + 12);
    else if (s[i] == 'F') cell = note(kBass, root + 7);
    else if (s[i] == '.') cell = {0, 0, kSetVolume, 0};
  }
}

void writeChords(ModPattern& p, int firstRow, const Bar& bar) {
  std::string s = steps(bar.chords);
  // The chord sample's 32-sample cycle makes C-2 (12) sound as C4: the chords sit in C4..B4.
  int root = parseNote(bar.chord.root) % 12 + 12;
  int arpeggio = bar.chord.minor ? 0x37 : 0x47;
  bool ringing = false;
  for (int i = 0; i < kRowsPerBar; ++i) {
    ModCell& cell = p.rows[firstRow + i][kChordChannel];
    // The arpeggio effect lasts one row, so it is written on every row the chord rings.
    if (s[i] == 'x') {
      cell = note(kChord, root, kArpeggio, arpeggio);
      ringing = true;
    } else if (s[i] == '-' && ringing) {
      cell = {0, 0, kArpeggio, arpeggio};
    } else if (s[i] == '.' && ringing) {
      cell = {0, 0, kSetVolume, 0};
      ringing = false;
    }
  }
}

// The lead sits in the same register as the chords (C-2 sounds as C4).
void writeLead(ModPattern& p, int firstRow, const Bar& bar, int& heldFor) {
  if (!bar.lead) return;
  std::vector<std::string> t = tokens(bar.lead);
  for (int i = 0; i < kRowsPerBar; ++i) {
    ModCell& cell = p.rows[firstRow + i][kLeadChannel];
    if (t[i] == "--") {
      // A held note starts to sing with vibrato after a beat.
      if (heldFor >= 0 && ++heldFor >= 4) cell = {0, 0, kVibrato, 0x43};
    } else if (t[i] == "==") {
      cell = {0, 0, kSetVolume, 0};
      heldFor = -1;
    } else if (t[i] != "..") {
      cell = note(kLead, parseNote(t[i]) - 12);
      heldFor = 0;
    }
  }
}

ModPattern makePattern(const Passage& bars) {
  if (bars.size() * kRowsPerBar != kRows) throw std::invalid_argument("a passage is four bars");
  ModPattern p;
  int heldFor = -1;
  for (size_t b = 0; b < bars.size(); ++b) {
    int row = static_cast<int>(b) * kRowsPerBar;
    writeDrums(p, row, bars[b]);
    writeBass(p, row, bars[b]);
    writeChords(p, row, bars[b]);
    writeLead(p, row, bars[b], heldFor);
  }
  return p;
}

// ---- The score --------------------------------------------------------------------------------

constexpr Chord Am{"A3", true}, F{"F3", false}, C{"C3", false}, G{"G3", false}, Dm{"D3", true},
    E{"E3", false};

constexpr const char* kBeat = "k.h.s.h.k.hks.h.";
constexpr const char* kBeatOpen = "k.h.s.h.k.hks.o.";
constexpr const char* kFill = "k.h.s.h.k.s.ssss";
constexpr const char* kHalfTime = "k...h...k...h...";
constexpr const char* kRoll = "k...h...k.s.s.ss";
constexpr const char* kHatsOnly = "..h...h...h...h.";
constexpr const char* kNoDrums = "................";

constexpr const char* kBassHalves = "R-------R-------";
constexpr const char* kBassDrive = "R--R--O-R--R--O-";
constexpr const char* kBassWalk = "R--R--O-R--R-FO-";

constexpr const char* kOffbeat = "..x-..x-..x-..x.";
constexpr const char* kHold = "x---------------";
constexpr const char* kStabs = "x--.x--.x--.x-x-";
constexpr const char* kSilent = "................";

Passage intro() {
  return {{Am, kHalfTime, kBassHalves, kSilent, nullptr},
          {F, kHalfTime, kBassHalves, kSilent, nullptr},
          {C, kHalfTime, kBassHalves, kSilent, nullptr},
          {G, kRoll, kBassHalves, kHold, nullptr}};
}

Passage groove() {
  return {{Am, kBeat, kBassDrive, kOffbeat, nullptr},
          {F, kBeat, kBassDrive, kOffbeat, nullptr},
          {C, kBeat, kBassDrive, kOffbeat, nullptr},
          {G, kFill, kBassWalk, kOffbeat, nullptr}};
}

Passage themeA() {
  return {{Am, kBeat, kBassDrive, kHold, "E5 -- -- -- A4 -- -- -- C5 -- D5 -- E5 -- -- --"},
          {F, kBeat, kBassDrive, kHold, "F5 -- E5 -- D5 -- C5 -- A4 -- -- -- -- -- C5 --"},
          {C, kBeat, kBassDrive, kHold, "G5 -- -- -- E5 -- C5 -- D5 -- E5 -- G5 -- -- --"},
          {G, kBeatOpen, kBassWalk, kHold, "D5 -- -- -- B4 -- G4 -- A4 -- B4 -- D5 -- C5 B4"}};
}

Passage themeAnswer() {
  return {{Am, kBeat, kBassDrive, kStabs, "E5 -- -- -- A5 -- -- -- G5 -- E5 -- C5 -- D5 --"},
          {F, kBeat, kBassDrive, kStabs, "C5 -- -- -- A4 -- -- -- F4 -- A4 -- C5 -- F5 --"},
          {C, kBeat, kBassDrive, kStabs, "E5 -- -- -- G5 -- E5 -- D5 -- C5 -- D5 -- E5 --"},
          {G, kFill, kBassWalk, kStabs, "D5 -- -- -- -- -- -- -- B4 -- -- -- G4 -- B4 --"}};
}

Passage bridge() {
  return {{Dm, kBeat, kBassDrive, kOffbeat, "F5 -- -- -- E5 -- D5 -- A4 -- -- -- D5 -- F5 --"},
          {Am, kBeat, kBassDrive, kOffbeat, "E5 -- -- -- C5 -- A4 -- C5 -- E5 -- A5 -- -- --"},
          {F, kBeat, kBassDrive, kOffbeat, "A5 -- G5 -- F5 -- E5 -- F5 -- -- -- C5 -- -- --"},
          {E, kBeatOpen, kBassWalk, kOffbeat, "B4 -- -- -- G#4 -- -- -- B4 -- D5 -- E5 -- -- --"}};
}

Passage bridgeAnswer() {
  return {{Dm, kBeat, kBassDrive, kStabs, "D5 -- F5 -- A5 -- -- -- G5 -- F5 -- E5 -- D5 --"},
          {Am, kBeat, kBassDrive, kStabs, "C5 -- -- -- E5 -- -- -- A4 -- -- -- -- -- -- --"},
          {F, kBeat, kBassDrive, kStabs, "F5 -- E5 -- F5 -- A5 -- G5 -- -- -- F5 -- -- --"},
          {E, kFill, kBassWalk, kStabs, "G#5 -- -- -- -- -- -- -- B5 -- -- -- == .. .. .."}};
}

Passage breakdown() {
  return {{Am, kHatsOnly, kBassHalves, kHold, "A5 -- -- -- -- -- -- -- E5 -- -- -- -- -- -- --"},
          {F, kHatsOnly, kBassHalves, kHold, "F5 -- -- -- -- -- -- -- C5 -- -- -- -- -- -- --"},
          {C, kHatsOnly, kBassHalves, kHold, "E5 -- -- -- -- -- -- -- G5 -- -- -- -- -- -- --"},
          {G, kRoll, kBassHalves, kHold, "D5 -- -- -- -- -- -- -- B4 -- -- -- -- -- -- --"}};
}

Passage outro() {
  return {{Am, kBeat, kBassDrive, kOffbeat, "E5 -- -- -- A4 -- -- -- C5 -- D5 -- E5 -- -- --"},
          {F, kBeat, kBassDrive, kOffbeat, "F5 -- E5 -- D5 -- C5 -- A4 -- -- -- -- -- -- --"},
          {G, kFill, kBassWalk, kOffbeat, "B4 -- -- -- D5 -- -- -- G5 -- -- -- B4 -- -- --"},
          {Am, "k...............", "R-----------.---", "x-----------.---",
           "A4 -- -- -- -- -- -- -- -- -- -- -- == .. .. .."}};
}

}  // namespace

ModFile composeVinylMorning() {
  ModFile mod;
  mod.title = "vinyl morning";
  makeInstruments(mod.samples);
  for (const Passage& s : {intro(), groove(), themeA(), themeAnswer(), bridge(), bridgeAnswer(),
                           breakdown(), outro()})
    mod.patterns.push_back(makePattern(s));
  // Speed 6 and 125 BPM are the format's defaults; saying so keeps every player on the same tempo.
  mod.patterns[0].rows[0][kLeadChannel] = {0, 0, kSetSpeed, 6};
  mod.order = {0, 1, 2, 3, 4, 5, 6, 2, 3, 7};
  return mod;
}

}  // namespace demo::module

#include "module/composition.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/note_name.h"
#include "module/instruments.h"

namespace {

// Channels, panned left, right, right, left by every Amiga-style player.
constexpr int drumChannel = 0;
constexpr int bassChannel = 1;
constexpr int chordChannel = 2;
constexpr int leadChannel = 3;
constexpr int rowsPerBar = 16;  // sixteenth notes at speed 6 and 125 BPM

// Effects of the format used here.
constexpr int arpeggioEffect = 0x0;
constexpr int vibratoEffect = 0x4;
constexpr int setVolumeEffect = 0xC;
constexpr int setSpeedEffect = 0xF;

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

// The module's notes count from C2 = 0 (the bass's C-1) upwards.
constexpr int noteC2 = 24;

std::vector<std::string> tokens(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  if (out.size() != rowsPerBar) throw std::invalid_argument(std::string("a bar needs 16 steps: ") + text);
  return out;
}

std::string steps(const char* text) {
  std::string s(text);
  if (s.size() != rowsPerBar) throw std::invalid_argument("a bar needs 16 steps: " + s);
  return s;
}

ModCell note(int sample, int modNote, int effect = 0, int parameter = 0) {
  return {sample, periodOf(modNote), effect, parameter};
}

void writeDrums(ModPattern& p, int firstRow, const Bar& bar) {
  std::string s = steps(bar.drums);
  for (int i = 0; i < rowsPerBar; ++i) {
    // Drums are made to sound right at C-3.
    constexpr int drumNote = 24;
    int sample = s[i] == 'k' ? kickSample : s[i] == 's' ? snareSample : s[i] == 'h' ? closedHatSample
               : s[i] == 'o' ? openHatSample : 0;
    if (sample) p.rows[firstRow + i][drumChannel] = note(sample, drumNote);
  }
}

void writeBass(ModPattern& p, int firstRow, const Bar& bar) {
  std::string s = steps(bar.bass);
  // The bass's 64-sample cycle makes C-1 sound as C2, so the note names map one to one.
  int root = (noteNumber(bar.chord.root) - noteC2) % 12;
  if (root < 4) root += 12;  // keep the roots between E2 and D#3, where a bass sits
  for (int i = 0; i < rowsPerBar; ++i) {
    ModCell& cell = p.rows[firstRow + i][bassChannel];
    if (s[i] == 'R') cell = note(bassSample, root);
    else if (s[i] == 'O') cell = note(bassSample, root + 12);
    else if (s[i] == 'F') cell = note(bassSample, root + 7);
    else if (s[i] == '.') cell = {0, 0, setVolumeEffect, 0};
  }
}

void writeChords(ModPattern& p, int firstRow, const Bar& bar) {
  std::string s = steps(bar.chords);
  // The chord sample's 32-sample cycle makes C-2 (12) sound as C4: the chords sit in C4..B4.
  int root = (noteNumber(bar.chord.root) - noteC2) % 12 + 12;
  int arpeggio = bar.chord.minor ? 0x37 : 0x47;
  bool ringing = false;
  for (int i = 0; i < rowsPerBar; ++i) {
    ModCell& cell = p.rows[firstRow + i][chordChannel];
    // The arpeggio effect lasts one row, so it is written on every row the chord rings.
    if (s[i] == 'x') {
      cell = note(chordSample, root, arpeggioEffect, arpeggio);
      ringing = true;
    } else if (s[i] == '-' && ringing) {
      cell = {0, 0, arpeggioEffect, arpeggio};
    } else if (s[i] == '.' && ringing) {
      cell = {0, 0, setVolumeEffect, 0};
      ringing = false;
    }
  }
}

// The lead sits in the same register as the chords (C-2 sounds as C4).
void writeLead(ModPattern& p, int firstRow, const Bar& bar, int& heldFor) {
  if (!bar.lead) return;
  std::vector<std::string> t = tokens(bar.lead);
  for (int i = 0; i < rowsPerBar; ++i) {
    ModCell& cell = p.rows[firstRow + i][leadChannel];
    if (t[i] == "--") {
      // A held note starts to sing with vibrato after a beat.
      if (heldFor >= 0 && ++heldFor >= 4) cell = {0, 0, vibratoEffect, 0x43};
    } else if (t[i] == "==") {
      cell = {0, 0, setVolumeEffect, 0};
      heldFor = -1;
    } else if (t[i] != "..") {
      cell = note(leadSample, (noteNumber(t[i]) - noteC2) - 12);
      heldFor = 0;
    }
  }
}

ModPattern makePattern(const Passage& bars) {
  if (bars.size() * rowsPerBar != patternRows) throw std::invalid_argument("a passage is four bars");
  ModPattern p;
  int heldFor = -1;
  for (size_t b = 0; b < bars.size(); ++b) {
    int row = static_cast<int>(b) * rowsPerBar;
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

constexpr const char* beatDrums = "k.h.s.h.k.hks.h.";
constexpr const char* openBeatDrums = "k.h.s.h.k.hks.o.";
constexpr const char* fillDrums = "k.h.s.h.k.s.ssss";
constexpr const char* halfTimeDrums = "k...h...k...h...";
constexpr const char* rollDrums = "k...h...k.s.s.ss";
constexpr const char* hatsOnlyDrums = "..h...h...h...h.";
constexpr const char* noDrums = "................";

constexpr const char* bassHalves = "R-------R-------";
constexpr const char* bassDrive = "R--R--O-R--R--O-";
constexpr const char* bassWalk = "R--R--O-R--R-FO-";

constexpr const char* offbeatChords = "..x-..x-..x-..x.";
constexpr const char* heldChords = "x---------------";
constexpr const char* stabChords = "x--.x--.x--.x-x-";
constexpr const char* noChords = "................";

Passage intro() {
  return {{Am, halfTimeDrums, bassHalves, noChords, nullptr},
          {F, halfTimeDrums, bassHalves, noChords, nullptr},
          {C, halfTimeDrums, bassHalves, noChords, nullptr},
          {G, rollDrums, bassHalves, heldChords, nullptr}};
}

Passage groove() {
  return {{Am, beatDrums, bassDrive, offbeatChords, nullptr},
          {F, beatDrums, bassDrive, offbeatChords, nullptr},
          {C, beatDrums, bassDrive, offbeatChords, nullptr},
          {G, fillDrums, bassWalk, offbeatChords, nullptr}};
}

Passage themeA() {
  return {{Am, beatDrums, bassDrive, heldChords, "E5 -- -- -- A4 -- -- -- C5 -- D5 -- E5 -- -- --"},
          {F, beatDrums, bassDrive, heldChords, "F5 -- E5 -- D5 -- C5 -- A4 -- -- -- -- -- C5 --"},
          {C, beatDrums, bassDrive, heldChords, "G5 -- -- -- E5 -- C5 -- D5 -- E5 -- G5 -- -- --"},
          {G, openBeatDrums, bassWalk, heldChords, "D5 -- -- -- B4 -- G4 -- A4 -- B4 -- D5 -- C5 B4"}};
}

Passage themeAnswer() {
  return {{Am, beatDrums, bassDrive, stabChords, "E5 -- -- -- A5 -- -- -- G5 -- E5 -- C5 -- D5 --"},
          {F, beatDrums, bassDrive, stabChords, "C5 -- -- -- A4 -- -- -- F4 -- A4 -- C5 -- F5 --"},
          {C, beatDrums, bassDrive, stabChords, "E5 -- -- -- G5 -- E5 -- D5 -- C5 -- D5 -- E5 --"},
          {G, fillDrums, bassWalk, stabChords, "D5 -- -- -- -- -- -- -- B4 -- -- -- G4 -- B4 --"}};
}

Passage bridge() {
  return {{Dm, beatDrums, bassDrive, offbeatChords, "F5 -- -- -- E5 -- D5 -- A4 -- -- -- D5 -- F5 --"},
          {Am, beatDrums, bassDrive, offbeatChords, "E5 -- -- -- C5 -- A4 -- C5 -- E5 -- A5 -- -- --"},
          {F, beatDrums, bassDrive, offbeatChords, "A5 -- G5 -- F5 -- E5 -- F5 -- -- -- C5 -- -- --"},
          {E, openBeatDrums, bassWalk, offbeatChords, "B4 -- -- -- G#4 -- -- -- B4 -- D5 -- E5 -- -- --"}};
}

Passage bridgeAnswer() {
  return {{Dm, beatDrums, bassDrive, stabChords, "D5 -- F5 -- A5 -- -- -- G5 -- F5 -- E5 -- D5 --"},
          {Am, beatDrums, bassDrive, stabChords, "C5 -- -- -- E5 -- -- -- A4 -- -- -- -- -- -- --"},
          {F, beatDrums, bassDrive, stabChords, "F5 -- E5 -- F5 -- A5 -- G5 -- -- -- F5 -- -- --"},
          {E, fillDrums, bassWalk, stabChords, "G#5 -- -- -- -- -- -- -- B5 -- -- -- == .. .. .."}};
}

Passage breakdown() {
  return {{Am, hatsOnlyDrums, bassHalves, heldChords, "A5 -- -- -- -- -- -- -- E5 -- -- -- -- -- -- --"},
          {F, hatsOnlyDrums, bassHalves, heldChords, "F5 -- -- -- -- -- -- -- C5 -- -- -- -- -- -- --"},
          {C, hatsOnlyDrums, bassHalves, heldChords, "E5 -- -- -- -- -- -- -- G5 -- -- -- -- -- -- --"},
          {G, rollDrums, bassHalves, heldChords, "D5 -- -- -- -- -- -- -- B4 -- -- -- -- -- -- --"}};
}

Passage outro() {
  return {{Am, beatDrums, bassDrive, offbeatChords, "E5 -- -- -- A4 -- -- -- C5 -- D5 -- E5 -- -- --"},
          {F, beatDrums, bassDrive, offbeatChords, "F5 -- E5 -- D5 -- C5 -- A4 -- -- -- -- -- -- --"},
          {G, fillDrums, bassWalk, offbeatChords, "B4 -- -- -- D5 -- -- -- G5 -- -- -- B4 -- -- --"},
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
  mod.patterns[0].rows[0][leadChannel] = {0, 0, setSpeedEffect, 6};
  mod.order = {0, 1, 2, 3, 4, 5, 6, 2, 3, 7};
  return mod;
}


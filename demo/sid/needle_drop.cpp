#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/note_name.h"
#include "sid/assembler.h"
#include "sid/psid_file.h"
#include "sid/sid_tunes.h"

namespace {

constexpr uint16_t loadAddress = 0x1000;
constexpr int sidBase = 0xD400;
constexpr int framesPerStep = 6;  // a sixteenth note: 125 beats a minute at 50 frames a second
constexpr uint8_t restCode = 0x00;
constexpr uint8_t loopCode = 0xFF;
constexpr uint8_t minorChord = 0x80;

// Waveform bits of a voice's control register; bit 0 is the gate.
constexpr int triangleWave = 0x10, sawtoothWave = 0x20, pulseWave = 0x40;

struct Voice {
  int number;        // 0..2
  int waveform;
  int attackDecay;
  int sustainRelease;
  int pulseWidth;    // 12 bits, for the pulse waveform
  bool chords;       // notes are chord roots played as arpeggios
};

// A voice's part as "NOTE:STEPS ..." with steps in sixteenth notes; "r:STEPS" is a rest and
// "Am:16" or "F:16" a chord on that root in the third octave. The part loops.
std::vector<uint8_t> sequence(const std::string& part) {
  std::istringstream in(part);
  std::vector<uint8_t> out;
  for (std::string token; in >> token;) {
    size_t colon = token.find(':');
    std::string what = token.substr(0, colon);
    int frames = std::stoi(token.substr(colon + 1)) * framesPerStep;
    uint8_t code;
    if (what == "r") {
      code = restCode;
    } else if (what.back() == 'm') {
      code = static_cast<uint8_t>(noteNumber(what.substr(0, what.size() - 1) + "3") | minorChord);
    } else if (what.find_first_of("0123456789") == std::string::npos) {
      code = static_cast<uint8_t>(noteNumber(what + "3"));
    } else {
      code = static_cast<uint8_t>(noteNumber(what));
    }
    if (frames < 3 || frames > 255) throw std::invalid_argument(token + ": length out of range");
    out.push_back(code);
    out.push_back(static_cast<uint8_t>(frames));
  }
  out.push_back(loopCode);
  if (out.size() > 255) throw std::invalid_argument("a part is longer than 255 bytes");
  return out;
}

// The bass bounces between each chord's root and its octave in eighth notes.
std::string bassPart() {
  const char* roots[] = {"A2", "F2", "C3", "G2", "D3", "A2", "E2", "A2"};
  std::string part;
  for (const char* root : roots) {
    int n = noteNumber(root);
    auto name = [](int note) {
      static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
      return std::string(names[note % 12]) + std::to_string(note / 12);
    };
    for (int i = 0; i < 4; ++i) part += name(n) + ":2 " + name(n + 12) + ":2 ";
  }
  return part;
}

const char* leadPart =
    "A4:4 C5:2 E5:2 A5:4 G5:2 E5:2 "
    "F5:4 E5:2 C5:2 A4:6 C5:2 "
    "G4:4 C5:2 E5:2 G5:4 F5:2 E5:2 "
    "D5:6 B4:2 G4:4 B4:2 D5:2 "
    "F5:4 E5:2 D5:2 A4:4 D5:2 F5:2 "
    "E5:4 C5:2 A4:2 C5:4 E5:2 A5:2 "
    "G#5:4 E5:2 B4:2 G#4:4 B4:2 E5:2 "
    "A5:6 E5:2 A4:8";
const char* chordPart = "Am:16 F:16 C:16 G:16 Dm:16 Am:16 E:16 Am:16";

std::string var(const char* name, int voice) { return std::string(name) + std::to_string(voice); }
int reg(const Voice& v, int offset) { return sidBase + 7 * v.number + offset; }

// Per frame: count down the current event; two frames before it ends, let go of the gate so the
// next note strikes afresh; at its end, read the next event of the part.
void emitVoice(Program& p, const Voice& v) {
  const std::string n = std::to_string(v.number);
  emit(p, "DEC", Mode::Absolute, var("count", v.number));
  branch(p, "BEQ", "fetch" + n);
  emit(p, "LDA", Mode::Absolute, var("count", v.number));
  emit(p, "CMP", Mode::Immediate, 2);
  branch(p, "BNE", "done" + n);
  emit(p, "LDA", Mode::Immediate, v.waveform);
  emit(p, "STA", Mode::Absolute, reg(v, 4));
  emit(p, "JMP", Mode::Absolute, "done" + n);

  place(p, "fetch" + n);
  emit(p, "LDY", Mode::Absolute, var("position", v.number));
  emit(p, "LDA", Mode::AbsoluteY, var("part", v.number));
  emit(p, "CMP", Mode::Immediate, loopCode);
  branch(p, "BNE", "event" + n);
  emit(p, "LDY", Mode::Immediate, 0);
  emit(p, "LDA", Mode::AbsoluteY, var("part", v.number));
  place(p, "event" + n);
  emit(p, "STA", Mode::Absolute, var("note", v.number));
  emit(p, "INY");
  emit(p, "LDA", Mode::AbsoluteY, var("part", v.number));
  emit(p, "STA", Mode::Absolute, var("count", v.number));
  emit(p, "INY");
  emit(p, "STY", Mode::Absolute, var("position", v.number));
  emit(p, "LDA", Mode::Absolute, var("note", v.number));
  branch(p, "BEQ", "rest" + n);
  if (v.chords) {
    // The arpeggio routine plays the chord's notes in turn; here only root and kind are kept.
    emit(p, "AND", Mode::Immediate, 0x7F);
    emit(p, "STA", Mode::Absolute, "chordRoot");
    emit(p, "LDA", Mode::Absolute, var("note", v.number));
    emit(p, "AND", Mode::Immediate, minorChord);
    branch(p, "BEQ", "major" + n);
    emit(p, "LDA", Mode::Immediate, 3);  // the minor chord's offsets follow the major one's
    place(p, "major" + n);
    emit(p, "STA", Mode::Absolute, "chordKind");
  } else {
    emit(p, "TAX");
    emit(p, "LDA", Mode::AbsoluteX, "frequencyLow");
    emit(p, "STA", Mode::Absolute, reg(v, 0));
    emit(p, "LDA", Mode::AbsoluteX, "frequencyHigh");
    emit(p, "STA", Mode::Absolute, reg(v, 1));
  }
  emit(p, "LDA", Mode::Immediate, v.waveform | 1);
  emit(p, "STA", Mode::Absolute, reg(v, 4));
  emit(p, "JMP", Mode::Absolute, "done" + n);
  place(p, "rest" + n);
  emit(p, "LDA", Mode::Immediate, v.waveform);
  emit(p, "STA", Mode::Absolute, reg(v, 4));
  place(p, "done" + n);
}

// Every frame the chord voice sounds the next of its chord's three notes.
void emitArpeggio(Program& p, const Voice& v) {
  emit(p, "LDA", Mode::Absolute, "chordKind");
  emit(p, "CLC");
  emit(p, "ADC", Mode::Absolute, "chordStep");
  emit(p, "TAX");
  emit(p, "LDA", Mode::AbsoluteX, "chordOffsets");
  emit(p, "CLC");
  emit(p, "ADC", Mode::Absolute, "chordRoot");
  emit(p, "TAX");
  emit(p, "LDA", Mode::AbsoluteX, "frequencyLow");
  emit(p, "STA", Mode::Absolute, reg(v, 0));
  emit(p, "LDA", Mode::AbsoluteX, "frequencyHigh");
  emit(p, "STA", Mode::Absolute, reg(v, 1));
  emit(p, "INC", Mode::Absolute, "chordStep");
  emit(p, "LDA", Mode::Absolute, "chordStep");
  emit(p, "CMP", Mode::Immediate, 3);
  branch(p, "BNE", "arpeggioDone");
  emit(p, "LDA", Mode::Immediate, 0);
  emit(p, "STA", Mode::Absolute, "chordStep");
  place(p, "arpeggioDone");
}

// The lead's pulse width sweeps slowly from a quarter to three quarters and starts again: the
// two ends sound alike, so the jump back is not heard, and the sweep makes the tone breathe.
void emitPulseSweep(Program& p, const Voice& v) {
  emit(p, "LDA", Mode::Absolute, "sweepLow");
  emit(p, "CLC");
  emit(p, "ADC", Mode::Immediate, 0x18);
  emit(p, "STA", Mode::Absolute, "sweepLow");
  emit(p, "STA", Mode::Absolute, reg(v, 2));
  emit(p, "LDA", Mode::Absolute, "sweepHigh");
  emit(p, "ADC", Mode::Immediate, 0);
  emit(p, "CMP", Mode::Immediate, 0x0C);
  branch(p, "BNE", "sweepKeep");
  emit(p, "LDA", Mode::Immediate, 0x04);
  place(p, "sweepKeep");
  emit(p, "STA", Mode::Absolute, "sweepHigh");
  emit(p, "STA", Mode::Absolute, reg(v, 3));
}

void emitInit(Program& p, const Voice* voices, int count) {
  emit(p, "LDX", Mode::Immediate, 0x18);
  emit(p, "LDA", Mode::Immediate, 0);
  place(p, "clear");
  emit(p, "STA", Mode::AbsoluteX, sidBase);
  emit(p, "DEX");
  branch(p, "BPL", "clear");
  for (int i = 0; i < count; ++i) {
    const Voice& v = voices[i];
    emit(p, "LDA", Mode::Immediate, v.attackDecay);
    emit(p, "STA", Mode::Absolute, reg(v, 5));
    emit(p, "LDA", Mode::Immediate, v.sustainRelease);
    emit(p, "STA", Mode::Absolute, reg(v, 6));
    emit(p, "LDA", Mode::Immediate, v.pulseWidth & 0xff);
    emit(p, "STA", Mode::Absolute, reg(v, 2));
    emit(p, "LDA", Mode::Immediate, v.pulseWidth >> 8);
    emit(p, "STA", Mode::Absolute, reg(v, 3));
    // Start every part from its beginning; a count of 1 reads the first event on the first frame.
    emit(p, "LDA", Mode::Immediate, 0);
    emit(p, "STA", Mode::Absolute, var("position", v.number));
    emit(p, "LDA", Mode::Immediate, 1);
    emit(p, "STA", Mode::Absolute, var("count", v.number));
  }
  emit(p, "LDA", Mode::Immediate, 0);
  emit(p, "STA", Mode::Absolute, "chordStep");
  emit(p, "STA", Mode::Absolute, "chordKind");
  emit(p, "STA", Mode::Absolute, "sweepLow");
  emit(p, "LDA", Mode::Immediate, 0x04);
  emit(p, "STA", Mode::Absolute, "sweepHigh");
  emit(p, "LDA", Mode::Immediate, 57);  // A4, until the first chord arrives
  emit(p, "STA", Mode::Absolute, "chordRoot");
  emit(p, "LDA", Mode::Immediate, 0x0F);  // full volume, no filter
  emit(p, "STA", Mode::Absolute, sidBase + 0x18);
  emit(p, "RTS");
}

}  // namespace

std::vector<uint8_t> buildNeedleDrop() {
  const Voice voices[] = {
      {0, pulseWave, 0x09, 0xA6, 0x0400, false},     // lead
      {1, sawtoothWave, 0x06, 0x85, 0x0000, false},  // bass
      {2, pulseWave, 0x00, 0x76, 0x0300, true},      // arpeggio chords
  };
  Program p = startProgram(loadAddress);
  emit(p, "JMP", Mode::Absolute, "init");
  emit(p, "JMP", Mode::Absolute, "play");

  place(p, "init");
  emitInit(p, voices, 3);

  place(p, "play");
  for (const Voice& v : voices) emitVoice(p, v);
  emitArpeggio(p, voices[2]);
  emitPulseSweep(p, voices[0]);
  emit(p, "RTS");

  // Tables: the oscillator register of every note from C0 to B7, equal temperament from A4 = 440 Hz.
  std::vector<uint8_t> low, high;
  for (int note = 0; note < 96; ++note) {
    uint16_t r = sidFrequencyRegister(440.0 * std::pow(2.0, (note - 57) / 12.0));
    low.push_back(static_cast<uint8_t>(r & 0xff));
    high.push_back(static_cast<uint8_t>(r >> 8));
  }
  place(p, "frequencyLow");
  data(p, low);
  place(p, "frequencyHigh");
  data(p, high);
  place(p, "chordOffsets");
  data(p, {0, 4, 7, 0, 3, 7});  // major, then minor
  place(p, "part0");
  data(p, sequence(leadPart));
  place(p, "part1");
  data(p, sequence(bassPart()));
  place(p, "part2");
  data(p, sequence(chordPart));

  // Working variables, set by init.
  for (int i = 0; i < 3; ++i) {
    place(p, var("position", i));
    data(p, {0});
    place(p, var("count", i));
    data(p, {0});
    place(p, var("note", i));
    data(p, {0});
  }
  for (const char* name : {"chordRoot", "chordKind", "chordStep", "sweepLow", "sweepHigh"}) {
    place(p, name);
    data(p, {0});
  }
  std::vector<uint8_t> program = finish(p);
  return encodePsid({"Needle Drop", "The ZUNK! team", "ZUNK! home made", loadAddress, loadAddress + 3, 1, 1},
                    loadAddress, program);
}


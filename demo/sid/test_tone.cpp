#include <cmath>

#include "sid/assembler.h"
#include "sid/psid_file.h"
#include "sid/sid_tunes.h"

uint16_t sidFrequencyRegister(double hz) {
  // The oscillator adds the register to a 24-bit phase once per clock cycle.
  return static_cast<uint16_t>(std::lround(hz * 16777216.0 / palClock));
}

std::vector<uint8_t> buildTestTone() {
  constexpr uint16_t loadAddress = 0x1000;
  Program p = startProgram(loadAddress);
  emit(p, "JMP", Mode::Absolute, "init");
  place(p, "play");
  emit(p, "RTS");  // the note needs no attention once it sounds
  place(p, "init");
  // Silence every register first, so nothing of an earlier tune is left.
  emit(p, "LDX", Mode::Immediate, 0x18);
  emit(p, "LDA", Mode::Immediate, 0);
  place(p, "clear");
  emit(p, "STA", Mode::AbsoluteX, 0xD400);
  emit(p, "DEX");
  branch(p, "BPL", "clear");
  emit(p, "LDA", Mode::Immediate, testToneRegister & 0xff);
  emit(p, "STA", Mode::Absolute, 0xD400);
  emit(p, "LDA", Mode::Immediate, testToneRegister >> 8);
  emit(p, "STA", Mode::Absolute, 0xD401);
  emit(p, "LDA", Mode::Immediate, 0x00);  // attack and decay at once
  emit(p, "STA", Mode::Absolute, 0xD405);
  emit(p, "LDA", Mode::Immediate, 0xF0);  // full sustain
  emit(p, "STA", Mode::Absolute, 0xD406);
  emit(p, "LDA", Mode::Immediate, 0x0F);  // full volume, no filter
  emit(p, "STA", Mode::Absolute, 0xD418);
  emit(p, "LDA", Mode::Immediate, 0x11);  // triangle wave, gate on
  emit(p, "STA", Mode::Absolute, 0xD404);
  emit(p, "RTS");
  std::vector<uint8_t> program = finish(p);
  return encodePsid({"Test Tone 440 Hz", "The ZUNK! team", "ZUNK! test signal", loadAddress,
                     addressOf(p, "play"), 1, 1},
                    loadAddress, program);
}


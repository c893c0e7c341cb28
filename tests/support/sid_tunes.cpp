#include "support/sid_tunes.h"

#include <cmath>
#include <cstring>

namespace {

void put16BigEndian(std::vector<std::uint8_t>& b, std::size_t at, int value) {
  b[at] = static_cast<std::uint8_t>(value >> 8);
  b[at + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace

std::vector<std::uint8_t> psidHeader(int version, int dataOffset, int loadAddress, int initAddress, int playAddress) {
  std::vector<std::uint8_t> h(0x7C, 0);
  std::memcpy(h.data(), "PSID", 4);
  put16BigEndian(h, 4, version);
  put16BigEndian(h, 6, dataOffset);
  put16BigEndian(h, 8, loadAddress);
  put16BigEndian(h, 10, initAddress);
  put16BigEndian(h, 12, playAddress);
  put16BigEndian(h, 14, 1);  // songs
  put16BigEndian(h, 16, 1);  // start song
  std::memcpy(h.data() + 0x16, "test tune", 9);
  return h;
}

std::vector<std::uint8_t> toneTune(const std::vector<double>& frequencies, int startSong) {
  const int songs = static_cast<int>(frequencies.size());
  std::vector<std::uint8_t> tune = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1022);
  put16BigEndian(tune, 14, songs);
  put16BigEndian(tune, 16, startSong);
  // init ($1000), with the song number - 1 in A: voice 1 plays frequency[A] as a gated triangle.
  const std::uint8_t code[] = {
      0xAA,              // TAX
      0xBD, 0x23, 0x10,  // LDA $1023,X   frequency, low byte
      0x8D, 0x00, 0xD4,  // STA $D400
      0xBD, 0x33, 0x10,  // LDA $1033,X   frequency, high byte
      0x8D, 0x01, 0xD4,  // STA $D401
      0xA9, 0x0F,        // LDA #$0F      full volume
      0x8D, 0x18, 0xD4,  // STA $D418
      0xA9, 0x00,        // LDA #$00      attack and decay 0
      0x8D, 0x05, 0xD4,  // STA $D405
      0xA9, 0xF0,        // LDA #$F0      sustain 15, release 0
      0x8D, 0x06, 0xD4,  // STA $D406
      0xA9, 0x11,        // LDA #$11      triangle, gate on
      0x8D, 0x04, 0xD4,  // STA $D404
      0x60,              // RTS
      0x60,              // play ($1022): RTS
  };
  tune.insert(tune.end(), code, code + sizeof code);
  std::vector<std::uint8_t> low(16, 0), high(16, 0);
  for (int k = 0; k < songs && k < 16; ++k) {
    // The PAL SID's oscillator: register = Hz x 2^24 / 985248.
    const int reg = static_cast<int>(std::lround(frequencies[static_cast<std::size_t>(k)] * 16777216.0 / 985248.0));
    low[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(reg);
    high[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(reg >> 8);
  }
  tune.insert(tune.end(), low.begin(), low.end());
  tune.insert(tune.end(), high.begin(), high.end());
  return tune;
}

std::vector<std::uint8_t> initNeverReturnsTune() {
  std::vector<std::uint8_t> tune = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1003);
  const std::uint8_t code[] = {
      0x4C, 0x00, 0x10,  // init ($1000): JMP $1000
      0x60,              // play ($1003): RTS
  };
  tune.insert(tune.end(), code, code + sizeof code);
  return tune;
}

std::vector<std::uint8_t> playStopsReturningTune(double frequency, int playCalls) {
  std::vector<std::uint8_t> tune = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1027);
  const int reg = static_cast<int>(std::lround(frequency * 16777216.0 / 985248.0));
  const auto lo = [](int v) { return static_cast<std::uint8_t>(v); };
  const auto hi = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
  const std::uint8_t code[] = {
      // init ($1000): voice 1 plays a gated triangle; the call counter at $1050 starts at 0.
      0xA9, lo(reg), 0x8D, 0x00, 0xD4,  // LDA #lo  STA $D400
      0xA9, hi(reg), 0x8D, 0x01, 0xD4,  // LDA #hi  STA $D401
      0xA9, 0x0F, 0x8D, 0x18, 0xD4,     // LDA #$0F STA $D418
      0xA9, 0x00, 0x8D, 0x05, 0xD4,     // LDA #$00 STA $D405
      0xA9, 0xF0, 0x8D, 0x06, 0xD4,     // LDA #$F0 STA $D406
      0xA9, 0x11, 0x8D, 0x04, 0xD4,     // LDA #$11 STA $D404
      0xA9, 0x00, 0x8D, 0x50, 0x10,     // LDA #$00 STA $1050
      0x8D, 0x51, 0x10,                 //          STA $1051
      0x60,                             // RTS
      // play ($1027): count the call; at call number playCalls, loop for ever.
      0xEE, 0x50, 0x10,                 // INC $1050
      0xD0, 0x03,                       // BNE $102F
      0xEE, 0x51, 0x10,                 // INC $1051
      0xAD, 0x51, 0x10,                 // LDA $1051 ($102F)
      0xC9, hi(playCalls),              // CMP #hi
      0xD0, 0x0A,                       // BNE $1040
      0xAD, 0x50, 0x10,                 // LDA $1050
      0xC9, lo(playCalls),              // CMP #lo
      0xD0, 0x03,                       // BNE $1040
      0x4C, 0x3D, 0x10,                 // JMP $103D ($103D: itself)
      0x60,                             // RTS ($1040)
  };
  tune.insert(tune.end(), code, code + sizeof code);
  tune.resize(0x7C + 0x52, 0);  // the counter's two bytes at $1050 belong to the tune
  return tune;
}

namespace {

// A tune at $1000 whose init sets CIA 1 timer A to ciaTimer cycles (when > 0, with the header's
// speed bit for CIA timing) and returns; play follows init.
std::vector<std::uint8_t> ciaTimedTune(int ciaTimer, const std::vector<std::uint8_t>& play) {
  std::vector<std::uint8_t> init;
  if (ciaTimer > 0)
    init = {0xA9, static_cast<std::uint8_t>(ciaTimer), 0x8D, 0x04, 0xDC,       // LDA #lo  STA $DC04
            0xA9, static_cast<std::uint8_t>(ciaTimer >> 8), 0x8D, 0x05, 0xDC};  // LDA #hi  STA $DC05
  init.push_back(0x60);  // RTS
  std::vector<std::uint8_t> tune = psidHeader(2, 0x7C, 0x1000, 0x1000, 0x1000 + static_cast<int>(init.size()));
  if (ciaTimer > 0) tune[0x15] = 0x01;  // song 1 is timed by the CIA
  tune.insert(tune.end(), init.begin(), init.end());
  tune.insert(tune.end(), play.begin(), play.end());
  return tune;
}

}  // namespace

std::vector<std::uint8_t> busyPlayTune(int outerLoops, int ciaTimer) {
  return ciaTimedTune(ciaTimer, {
                                    0xA9, static_cast<std::uint8_t>(outerLoops), 0x85, 0xFB,  // LDA #n  STA $FB
                                    0xA0, 0x00,                                                // LDY #0
                                    0xA2, 0x00,                                                // LDX #0
                                    0xCA, 0xD0, 0xFD,                                          // DEX  BNE -3
                                    0x88, 0xD0, 0xF8,                                          // DEY  BNE -8
                                    0xC6, 0xFB, 0xD0, 0xF2,                                    // DEC $FB  BNE -14
                                    0x60,                                                      // RTS
                                });
}

std::vector<std::uint8_t> ciaLoopTune(int innerLoops, int ciaTimer) {
  return ciaTimedTune(ciaTimer, {
                                    0xA0, 0x04,                                    // LDY #4
                                    0xA2, static_cast<std::uint8_t>(innerLoops),   // LDX #n
                                    0xCA, 0xD0, 0xFD,                              // DEX  BNE -3
                                    0x88, 0xD0, 0xF8,                              // DEY  BNE -8
                                    0x60,                                          // RTS
                                });
}

// A small 6502 assembler for the SID tunes of the demo: instructions are emitted by calls, one per
// instruction, with labels that may be used before they are placed.
//
//   Program p = startProgram(0x1000);
//   emit(p, "LDA", Mode::Immediate, 0x0F);
//   emit(p, "STA", Mode::Absolute, 0xD418);
//   branch(p, "BNE", "loop");
//   place(p, "loop");
//   std::vector<uint8_t> bytes = finish(p);   // labels resolved, checks branch ranges
//
// Operations, in the order a tune meets them: startProgram, place (a label here), emit (one
// instruction with a number or a label as operand), branch, data and dataWord (bytes in the image),
// addressOf, here, finish. Errors (an unknown instruction or mode, a label placed twice or never, a
// branch out of reach) throw std::invalid_argument.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class Mode {
  Implied,
  Accumulator,
  Immediate,
  ZeroPage,
  ZeroPageX,
  Absolute,
  AbsoluteX,
  AbsoluteY,
  IndirectY,  // (zp),Y
};

struct Fixup {
  size_t offset;       // where in the image the reference is
  std::string label;
  int addend;
  enum class Kind { Word, Relative, LowByte, HighByte } kind;
};

struct Program {
  uint16_t origin = 0;
  std::vector<uint8_t> image;
  std::map<std::string, uint16_t> labels;
  std::vector<Fixup> fixups;
};

Program startProgram(uint16_t origin);
void place(Program& p, const std::string& label);
uint16_t here(const Program& p);

// Operand as a number, or as a label (plus an offset) resolved when the program is finished.
// For Immediate mode with a label, "<label" takes its low byte and ">label" its high byte.
void emit(Program& p, const std::string& mnemonic, Mode mode = Mode::Implied, int operand = 0);
void emit(Program& p, const std::string& mnemonic, Mode mode, const std::string& label, int addend = 0);
void branch(Program& p, const std::string& mnemonic, const std::string& label);

void data(Program& p, const std::vector<uint8_t>& bytes);
void dataWord(Program& p, uint16_t value);

uint16_t addressOf(const Program& p, const std::string& label);
std::vector<uint8_t> finish(Program& p);


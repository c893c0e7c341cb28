/*
 * Builds a 6502 program as a byte image in two passes. While instructions are emitted, each one is
 * appended at once, and an operand that names a label is written as zero and noted as a fixup.
 * When the program is finished, the fixups are walked and the zeros replaced by addresses or
 * branch distances, by which time the labels must have been placed. All state lives in the Program
 * passed to each call, and a label's address is the origin plus the image size at the moment it is
 * placed.
 */
#include "sid/assembler.h"

#include <stdexcept>
#include <utility>

namespace {

// One mnemonic has a different opcode for each addressing mode, so the pair is the key; the
// ordering by mnemonic, then mode, is what std::map needs to find it.
struct OpcodeKey {
  std::string mnemonic;
  Mode mode;
  bool operator<(const OpcodeKey& o) const {
    return mnemonic != o.mnemonic ? mnemonic < o.mnemonic : mode < o.mode;
  }
};

// The instructions our players use, with their opcodes from the 6502's instruction set.
const std::map<OpcodeKey, uint8_t>& opcodes() {
  // Built on the first call and shared afterwards. Branches are filed under Implied although they
  // carry an operand byte, which branch() adds itself.
  static const std::map<OpcodeKey, uint8_t> table = {
      {{"ADC", Mode::Immediate}, 0x69}, {{"ADC", Mode::Absolute}, 0x6D},
      {{"ADC", Mode::AbsoluteX}, 0x7D}, {{"ADC", Mode::AbsoluteY}, 0x79},
      {{"AND", Mode::Immediate}, 0x29}, {{"AND", Mode::Absolute}, 0x2D},
      {{"ASL", Mode::Accumulator}, 0x0A},
      {{"BCC", Mode::Implied}, 0x90},   {{"BCS", Mode::Implied}, 0xB0},
      {{"BEQ", Mode::Implied}, 0xF0},   {{"BMI", Mode::Implied}, 0x30},
      {{"BNE", Mode::Implied}, 0xD0},   {{"BPL", Mode::Implied}, 0x10},
      {{"CLC", Mode::Implied}, 0x18},   {{"SEC", Mode::Implied}, 0x38},
      {{"CMP", Mode::Immediate}, 0xC9}, {{"CMP", Mode::Absolute}, 0xCD},
      {{"CPX", Mode::Immediate}, 0xE0}, {{"CPY", Mode::Immediate}, 0xC0},
      {{"DEC", Mode::Absolute}, 0xCE},  {{"DEX", Mode::Implied}, 0xCA},
      {{"DEY", Mode::Implied}, 0x88},   {{"INC", Mode::Absolute}, 0xEE},
      {{"INX", Mode::Implied}, 0xE8},   {{"INY", Mode::Implied}, 0xC8},
      {{"JMP", Mode::Absolute}, 0x4C},  {{"JSR", Mode::Absolute}, 0x20},
      {{"LDA", Mode::Immediate}, 0xA9}, {{"LDA", Mode::ZeroPage}, 0xA5},
      {{"LDA", Mode::Absolute}, 0xAD},  {{"LDA", Mode::AbsoluteX}, 0xBD},
      {{"LDA", Mode::AbsoluteY}, 0xB9}, {{"LDA", Mode::IndirectY}, 0xB1},
      {{"LDX", Mode::Immediate}, 0xA2}, {{"LDX", Mode::Absolute}, 0xAE},
      {{"LDY", Mode::Immediate}, 0xA0}, {{"LDY", Mode::Absolute}, 0xAC},
      {{"LSR", Mode::Accumulator}, 0x4A},
      {{"ORA", Mode::Immediate}, 0x09}, {{"ORA", Mode::Absolute}, 0x0D},
      {{"RTS", Mode::Implied}, 0x60},   {{"NOP", Mode::Implied}, 0xEA},
      {{"SBC", Mode::Immediate}, 0xE9},
      {{"STA", Mode::ZeroPage}, 0x85},  {{"STA", Mode::ZeroPageX}, 0x95},
      {{"STA", Mode::Absolute}, 0x8D},  {{"STA", Mode::AbsoluteX}, 0x9D},
      {{"STA", Mode::AbsoluteY}, 0x99},
      {{"STX", Mode::Absolute}, 0x8E},  {{"STY", Mode::Absolute}, 0x8C},
      {{"TAX", Mode::Implied}, 0xAA},   {{"TAY", Mode::Implied}, 0xA8},
      {{"TXA", Mode::Implied}, 0x8A},   {{"TYA", Mode::Implied}, 0x98},
  };
  return table;
}

// Counts the bytes after the opcode. A branch passed to emit() would count as Implied and get
// none, so branches must go through branch().
int operandSize(Mode mode) {
  switch (mode) {
    case Mode::Implied:
    case Mode::Accumulator: return 0;
    case Mode::Immediate:
    case Mode::ZeroPage:
    case Mode::ZeroPageX:
    case Mode::IndirectY: return 1;
    default: return 2;
  }
}

uint8_t opcodeOf(const std::string& mnemonic, Mode mode) {
  auto it = opcodes().find({mnemonic, mode});
  if (it == opcodes().end()) throw std::invalid_argument(mnemonic + ": not in this mode");
  return it->second;
}

}  // namespace

Program startProgram(uint16_t origin) {
  Program p;
  p.origin = origin;
  return p;
}

uint16_t here(const Program& p) { return static_cast<uint16_t>(p.origin + p.image.size()); }

// emplace does not overwrite an existing label, so its false result reveals the duplicate and the
// first address stays.
void place(Program& p, const std::string& label) {
  if (!p.labels.emplace(label, here(p)).second) throw std::invalid_argument(label + ": placed twice");
}

void emit(Program& p, const std::string& mnemonic, Mode mode, int operand) {
  // The lookup runs before anything is appended, so an unknown instruction throws with the image
  // unchanged.
  p.image.push_back(opcodeOf(mnemonic, mode));
  int size = operandSize(mode);
  // Low byte first, the 6502's order: 0xD418 is stored as 18 D4.
  if (size >= 1) p.image.push_back(static_cast<uint8_t>(operand & 0xff));
  if (size == 2) p.image.push_back(static_cast<uint8_t>((operand >> 8) & 0xff));
}

void emit(Program& p, const std::string& mnemonic, Mode mode, const std::string& label, int addend) {
  // Taken before the opcode is appended, so the extra 1 skips it and points at the operand.
  size_t at = p.image.size() + 1;
  if (mode == Mode::Immediate) {
    if (label.empty() || (label[0] != '<' && label[0] != '>'))
      throw std::invalid_argument(mnemonic + " #" + label + ": say < or > for a byte of a label");
    emit(p, mnemonic, mode, 0);
    p.fixups.push_back({at, label.substr(1), addend,
                        label[0] == '<' ? Fixup::Kind::LowByte : Fixup::Kind::HighByte});
    return;
  }
  // A label is a 16-bit address, so modes with a one-byte operand are refused here.
  if (operandSize(mode) != 2) throw std::invalid_argument(mnemonic + " " + label + ": needs an address");
  emit(p, mnemonic, mode, 0);
  p.fixups.push_back({at, label, addend, Fixup::Kind::Word});
}

void branch(Program& p, const std::string& mnemonic, const std::string& label) {
  p.image.push_back(opcodeOf(mnemonic, Mode::Implied));
  // The opcode is already in the image, so its size is the offset of the distance byte appended
  // next.
  p.fixups.push_back({p.image.size(), label, 0, Fixup::Kind::Relative});
  p.image.push_back(0);
}

void data(Program& p, const std::vector<uint8_t>& bytes) {
  p.image.insert(p.image.end(), bytes.begin(), bytes.end());
}

void dataWord(Program& p, uint16_t value) { data(p, {static_cast<uint8_t>(value & 0xff), static_cast<uint8_t>(value >> 8)}); }

uint16_t addressOf(const Program& p, const std::string& label) {
  auto it = p.labels.find(label);
  if (it == p.labels.end()) throw std::invalid_argument(label + ": never placed");
  return it->second;
}

std::vector<uint8_t> finish(Program& p) {
  for (const Fixup& f : p.fixups) {
    // The addend is applied before the bytes are split, so a carry reaches the high byte: 0x10FF
    // plus 1 gives 00 for the low byte and 11 for the high.
    int target = addressOf(p, f.label) + f.addend;
    switch (f.kind) {
      case Fixup::Kind::Word:
        p.image[f.offset] = static_cast<uint8_t>(target & 0xff);
        p.image[f.offset + 1] = static_cast<uint8_t>((target >> 8) & 0xff);
        break;
      case Fixup::Kind::LowByte: p.image[f.offset] = static_cast<uint8_t>(target & 0xff); break;
      case Fixup::Kind::HighByte: p.image[f.offset] = static_cast<uint8_t>((target >> 8) & 0xff); break;
      case Fixup::Kind::Relative: {
        // Relative to the address after the branch's operand.
        int distance = target - (p.origin + static_cast<int>(f.offset) + 1);
        if (distance < -128 || distance > 127) throw std::invalid_argument(f.label + ": branch out of reach");
        p.image[f.offset] = static_cast<uint8_t>(distance & 0xff);
        break;
      }
    }
  }
  // Returns a copy; the program keeps its patched image and its fixups, so finishing it again
  // writes the same bytes.
  return p.image;
}


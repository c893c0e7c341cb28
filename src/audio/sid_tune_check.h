// The check a SID tune must pass before its bytes reach the emulator, which trusts them: the
// emulator's loader crashes or reads past its buffer on malformed headers.
//
//   const char* why = nullptr;
//   if (!checkSidTune(bytes, length, &why)) ... play silence and say why ...
#pragma once

#include <cstdint>

#include "data/package.h"

// The largest tune the emulator reads: a full 64 KB of C64 memory, its load address and a header.
constexpr std::int32_t sidTuneMaxLength = sidSongMaxSize;

// True when the bytes are a PSID tune (version 1 or 2) whose header and data the emulator can
// load safely; otherwise false with a short reason in *reason.
bool checkSidTune(const std::uint8_t* bytes, std::int32_t length, const char** reason);

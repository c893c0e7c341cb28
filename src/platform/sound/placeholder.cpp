// Placeholder until the sound layer lands: every call is harmless and nothing sounds.
#include "platform/sound.h"

// Answers the sound calls with constants and keeps no state. Set-up, shutdown and channel calls
// report success and the mixing rate is 44100, so a caller carries on, while loading or playing
// yields a null or zero handle and feeding a stream takes 0 bytes. Info and status are cleared
// before false is returned, so both pointers must be valid. It defines the same functions as
// midas_calls.cpp, so a program links one or the other.
bool MIDASstartup() { return true; }
bool MIDASconfig() { return true; }
bool MIDASinit() { return true; }
std::int32_t MIDASgetOption(int) { return 44100; }
bool MIDASstartBackgroundPlay(std::uint32_t) { return true; }
bool MIDASstopBackgroundPlay() { return true; }
bool MIDASclose() { return true; }
MIDASmodule MIDASloadModule(const char*) { return nullptr; }
MIDASmodulePlayHandle MIDASplayModule(MIDASmodule, bool) { return 0; }
bool MIDASgetModuleInfo(MIDASmodule, MIDASmoduleInfo* info) { *info = {}; return false; }
bool MIDASgetPlayStatus(MIDASmodulePlayHandle, MIDASplayStatus* status) { *status = {}; return false; }
bool MIDASsetMusicVolume(MIDASmodulePlayHandle, unsigned) { return false; }
bool MIDASstopModule(MIDASmodulePlayHandle) { return false; }
bool MIDASfreeModule(MIDASmodule) { return false; }
bool MIDASopenChannels(int) { return true; }
MIDASstreamHandle MIDASplayStreamPolling(unsigned, unsigned, unsigned) { return 0; }
unsigned MIDASgetStreamBytesBuffered(MIDASstreamHandle) { return 0; }
unsigned MIDASfeedStreamData(MIDASstreamHandle, const std::uint8_t*, unsigned, bool) { return 0; }
bool MIDASsetStreamVolume(MIDASstreamHandle, unsigned) { return false; }
bool MIDAScloseChannels() { return true; }

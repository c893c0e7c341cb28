#include "platform/sound/device_sdl.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "platform/sound/driver.h"
#include "platform/sound/mixer.h"

namespace {

constexpr int preferredRate = 44100;
constexpr int lowestRate = 8000;
constexpr int highestRate = 48000;
// The buffer SDL asks of the sound server, and so how often the server and SDL's thread wake: four
// mixing periods (93 ms at 44.1 kHz) instead of one, so that a PulseAudio or PipeWire server runs a
// quarter as often. What is mixed reaches the ear up to about two buffers later (SDL fills the next
// while the server plays the last): under 200 ms from a song switch, a knob move or a pause.
constexpr Uint16 deviceFrames = sdlDeviceBufferFrames;
static_assert(sdlDeviceBufferFrames % soundPeriodFrames == 0, "the callback mixes whole periods");

SDL_AudioDeviceID device = 0;
bool audioSubsystem = false;     // SDL's audio subsystem is up
char audioSubsystemError[256];  // why it did not start

// The mixer runs a period at a time, however much SDL asks for, so that every sample is what
// `znk wav` renders (libopenmpt's samples depend on how its reads are split).
void SDLCALL mixIntoDevice(void*, Uint8* stream, int length) {
  auto* frames = reinterpret_cast<std::int16_t*>(stream);
  for (int left = length / 4; left > 0; left -= soundPeriodFrames, frames += 2 * soundPeriodFrames)
    mixerRender(frames, left < soundPeriodFrames ? left : soundPeriodFrames);
}

SDL_AudioDeviceID openWith(const char* name, int allowedChanges, SDL_AudioSpec* obtained) {
  SDL_AudioSpec wanted{};
  wanted.freq = preferredRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = deviceFrames;
  wanted.callback = mixIntoDevice;
  return SDL_OpenAudioDevice(name, 0, &wanted, obtained, allowedChanges);
}

bool openDriver(const char* deviceName, int* rate, const char** why) {
  if (!audioSubsystem) {
    *why = audioSubsystemError;
    return false;
  }
  if (sdlDeviceOpen(deviceName[0] ? deviceName : nullptr, rate)) return true;
  *why = SDL_GetError();
  return false;
}

bool startDriver(int) {
  sdlDeviceStart();
  return true;
}

}  // namespace

const SoundDriver sdlDeviceDriver = {"the sound device", SoundDriverKind::Device, deviceFrames, openDriver, startDriver,
                                     sdlDeviceStop, sdlDeviceClose};

void sdlAudioStart() {
  if (audioSubsystem) return;
  audioSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // Copied now because later SDL calls may overwrite the error text before openDriver reports it.
  if (!audioSubsystem) std::snprintf(audioSubsystemError, sizeof audioSubsystemError, "%s", SDL_GetError());
}

void sdlAudioStop() {
  if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioSubsystem = false;
}

int sdlDeviceCount() { return SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetNumAudioDevices(0) : 0; }

const char* sdlDeviceName(int index) { return SDL_GetAudioDeviceName(index, 0); }

bool sdlDeviceOpen(const char* name, int* rate) {
  SDL_AudioSpec obtained{};
  device = openWith(name, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, &obtained);
  // A device that answers with 96000 Hz, say, is closed and reopened with no changes allowed, so
  // the mixer runs at 44100 and SDL converts.
  if (device != 0 && (obtained.freq < lowestRate || obtained.freq > highestRate)) {
    SDL_CloseAudioDevice(device);
    device = openWith(name, 0, &obtained);
  }
  if (device == 0) return false;
  *rate = obtained.freq;
  return true;
}

void sdlDeviceStart() {
  if (device != 0) SDL_PauseAudioDevice(device, 0);
}

void sdlDeviceStop() {
  // Pausing takes SDL's device lock, so a callback in progress finishes before this returns.
  if (device != 0) SDL_PauseAudioDevice(device, 1);
}

void sdlDeviceClose() {
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
}

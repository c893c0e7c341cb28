// The media controls where the platform has none (no session bus library): every call does nothing.
#include "platform/media_controls.h"

bool mediaControlsOpen(MediaCommandHandler) { return false; }
void mediaControlsUpdate(const MediaNowPlaying&) {}
void mediaControlsDispatch() {}
int mediaControlsWaitDescriptor(std::int32_t* timeoutMilliseconds) {
  if (timeoutMilliseconds) *timeoutMilliseconds = -1;
  return -1;
}
void mediaControlsClose() {}

/*
 * The shared render target, null until a caller points it at pixels.
 */
#include "render/frame_buffer.h"

std::uint8_t* targetPixels = nullptr;
std::int32_t targetPitch = 0;

// The player's shared state: one global record that every subsystem reads and writes directly,
// on the program's one thread. The audio mixer never touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"
#include "platform/window.h"
#include "render/frame_buffer.h"
#include "render/sprite.h"
#include "state/package_catalog.h"
#include "state/title.h"

// What a left-button drag is doing. There is no value 2.
enum PointerMode : std::int32_t { Idle = 0, VolumeDrag = 1, ArmDrag = 3, IconDrag = 4 };

constexpr int stripSlots = 8;
// The knob's track: its centre moves from the top (volume 64) to the bottom (volume 0).
constexpr std::int32_t knobTrackTop = 196, knobTrackBottom = 286;
constexpr int copyBufferSize = 4096;

// The package pictures' buffers (package_pictures.h): which package holds each, by catalog index
// (-1: none), and the buffers nobody holds.
constexpr int heldPictures = 2;
struct PackagePictures {
  std::int32_t holder[heldPictures] = {-1, -1};
  std::unique_ptr<std::uint32_t[]> idle[heldPictures];
};

struct PlayerState {
  // Window and pictures
  WindowHandle mainWindow = nullptr;
  FrameBuffer frameBuffer = {};
  FrameBuffer background = {};
  Sprite armSprite;
  Sprite knobSprite;
  Sprite leftArrowOff, leftArrowOn;
  Sprite rightArrowOff, rightArrowOn;
  float turntableX = 0.0f, turntableY = 0.0f;
  float turntableRadius = 0.0f;

  // Packages and songs
  PackageCatalog catalog;
  PackagePictures pictures;
  Package* currentPackage = nullptr;
  std::int32_t currentSong = 0;
  std::vector<std::uint8_t> songBuffer;

  // Audio playback
  std::int32_t sidActive = 0;
  std::int32_t moduleActive = 0;
  std::int32_t paused = 0;  // what plays holds its place, silent, until it is resumed
  MIDASstreamHandle streamHandle = 0;
  MIDASmodule moduleHandle = nullptr;
  MIDASmodulePlayHandle modulePlayHandle = 0;
  MIDASmoduleInfo moduleInfo = {};
  MIDASplayStatus playStatus = {};
  std::uint8_t copyBuffer[copyBufferSize] = {};
  std::int32_t mixRate = 0;
  std::int32_t volume = 64;  // the knob's, once a song has started: the top of its track at first

  // Pointer interaction
  PointerMode pointerMode = Idle;
  std::int32_t mouseX = 0, mouseY = 0;
  float armAngle = 0.0f;
  float armAngleAtGrab = 0.0f;
  float grabAngle = 0.0f;
  std::int32_t stripOffset = 0;
  std::int32_t draggedSlot = -1;
  std::int32_t slotOccupied[stripSlots] = {};

  // Title
  char titleText[titleSize] = {};
  char marqueeText[titleSize] = {};
  std::int32_t minimized = 0;
  std::uint32_t lastMarqueeTick = 0;
  std::uint32_t activationTick = 0;
};

extern PlayerState player;

// The name that starts the program's messages on stderr: "zunk", or the name of a tool that runs the
// player's code (znk preview and wav say "znk").
extern const char* messageName;

// Puts the player back to its process-start state, so tests can run sessions in turn.
void resetPlayerState();

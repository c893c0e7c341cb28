// The scripted window backend: a window that exists only in memory, for tests. A test queues
// messages and sets the clock; the backend records every title and every presented frame.
//
//   scriptedReset();
//   scriptedOnIdle([] { ... queue more messages, advance the clock, or scriptedClose() ... });
//   int status = playerMain();
//   EXPECT_EQ(scriptedTitles()[1], "Processing a.znk");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

// windowExitProcess throws this instead of ending the test's process.
struct ScriptedExit {
  std::int32_t status;
};

void scriptedReset();
void scriptedSetScreenSize(std::int32_t width, std::int32_t height);

// Queues a message for the window, in order behind those already queued.
void scriptedPost(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
void scriptedPointer(std::uint32_t message, int x, int y);
// A key pressed (WM_KEYDOWN) with the modifiers held (KEY_SHIFT, KEY_CONTROL, KEY_ALT).
void scriptedKey(std::uint32_t virtualKey, std::intptr_t modifiers = 0);
// An activation as the window system sends it on minimise (true) and restore (false).
void scriptedActivate(bool minimized);
// The user closes the window: it is destroyed, which delivers WM_DESTROY at once.
void scriptedClose();

// Called whenever a peek finds no message pending; the main loop then goes on without one.
void scriptedOnIdle(std::function<void()> idle);

// Called with each new title as it is set (after it has been recorded).
void scriptedOnTitle(std::function<void(const std::string&)> observer);

void scriptedSetTick(std::uint32_t tick);
void scriptedAdvanceTick(std::uint32_t milliseconds);
// Milliseconds that the clock moves on by itself at each reading (0: it stands still).
void scriptedSetTickStep(std::uint32_t milliseconds);

// Called as each directory search begins, before it looks at the folder (tests change files here).
extern void (*directorySearchStarting)();

// From now on windowPresent fails (true) or works (false), as on a surface that is not 32 bits.
void scriptedFailPresents(bool fail);
// The scale the program set (0: left to the backend, which then answers 1).
std::int32_t scriptedRequestedScale();
// The icon the program set, size x size pixels; empty before it is set.
const std::vector<std::uint32_t>& scriptedIcon();

bool scriptedWindowExists();
ClientRect scriptedWindowRect();
const std::vector<std::string>& scriptedTitles();
std::string scriptedTitle();
std::int64_t scriptedPresentCount();
std::int64_t scriptedPeekCount();
// Calls of windowWaitMessage (the paced loop's sleeps), and the milliseconds the last one asked
// for. A scripted wait returns at once; with nothing queued it moves the clock on by its time, as
// a real sleep would.
std::int64_t scriptedWaitCount();
std::uint32_t scriptedLastWait();
// What windowRefreshRate reports (0, unknown, at first).
void scriptedSetRefreshRate(std::int32_t hertz);
// The last presented frame, 400 x 300 pixels; empty before the first presentation.
const std::vector<std::uint32_t>& scriptedLastFrame();

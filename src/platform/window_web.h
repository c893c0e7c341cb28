// What the browser's entry (app/web_entry.cpp) needs of the web window backend beyond window.h: the page
// calls these from its event handlers, on the browser's main thread, the program's one thread.
//
//   webWindowPointer(kind, x, y);      // a pointer event on the canvas, in frame pixels
//   webWindowVisibility(hidden);       // the page was hidden or shown again
//   webWindowClose();                  // the page goes away: WM_DESTROY now
//   webWindowPendingMessages();        // messages the program has not taken yet
#pragma once

#include <cstdint>

enum class WebPointer : std::int32_t { Move = 0, Down = 1, Up = 2 };

void webWindowPointer(WebPointer kind, std::int32_t x, std::int32_t y);
void webWindowVisibility(bool hidden);
void webWindowClose();
std::int32_t webWindowPendingMessages();

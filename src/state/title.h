// The window title, the one text the player shows. Every title change of the program goes through
// setWindowTitle, from whichever subsystem makes it (the catalog scan, song starts, the controls).
// Text from a disk reaches a title only through formatTitle, which cleans it (platform/utf8_text.h):
// valid UTF-8, no control characters, cut between characters.
//
//   formatTitle(player.titleText, "Processing %s", package.fileName);
//   setWindowTitle(player.titleText);   // the title of player.mainWindow has changed on return
//   formatMarquee(player.marqueeText, player.titleText);       // when the window is minimised
//   sliceMarquee(slice, player.marqueeText, steps);            // its title, every step
#pragma once

#include <cstdint>

constexpr int titleSize = 100;

// Makes `text` the title of the player's window.
void setWindowTitle(const char* text);

// Formats into a title buffer of titleSize bytes, cut to fit; outside text only ever fills %s.
void formatTitle(char* buffer, const char* format, const char* text);

// The minimised window's marquee, titleSize bytes: the title, a blank and the title again.
void formatMarquee(char* marquee, const char* title);

// The marquee's 30 characters that start `steps` characters on, counted round its first half, into
// `slice` (titleSize bytes). Characters, not bytes: a title of any script is never cut inside one.
void sliceMarquee(char* slice, const char* marquee, std::uint32_t steps);

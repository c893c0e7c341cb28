// The window title, the one text the player shows. Every title change of the program goes through
// setWindowTitle, from whichever subsystem makes it (the catalog scan, song starts, the controls).
//
//   formatTitle(player.titleText, "Processing %s", package.fileName);
//   setWindowTitle(player.titleText);   // the title of player.mainWindow has changed on return
#pragma once

constexpr int titleSize = 100;

// Makes `text` the title of the player's window.
void setWindowTitle(const char* text);

// Formats into a title buffer of titleSize bytes, cut to fit; outside text only ever fills %s.
void formatTitle(char* buffer, const char* format, const char* text);

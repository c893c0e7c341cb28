// "No sound": a thread that runs the mixer at real-time pace and throws the frames away, so that
// streams drain and modules advance as they would on a device.
//
//   nosoundStart(rate);   // the thread runs
//   nosoundStop();        // the thread has ended when it returns
#pragma once

void nosoundStart(int rate);
void nosoundStop();
bool nosoundRunning();

// Whether the session bus answers at all, asked once before anything else uses it: a bus that takes
// connections but never answers (a stopped dbus-daemon) would hang SDL's own D-Bus set-up, which
// waits for the bus without a time limit, and later the media controls' calls.
//
//   if (!sessionBusAnswers(2000)) { ...keep SDL and the media controls off the bus... }
//   sessionBusSilent();          // what the last probe found, for the media controls
#pragma once

#include <cstdint>

// Connects to the bus that DBUS_SESSION_BUS_ADDRESS names (a unix socket path or abstract name) and
// starts D-Bus's authentication; false only when the bus took the connection and said nothing for
// `milliseconds`. No bus named, one that refuses at once or a transport it does not know: true, for
// the bus's users to find out themselves, at once.
bool sessionBusAnswers(std::int32_t milliseconds);

// True once a probe found the bus silent.
bool sessionBusSilent();

// A session bus of a test's own: a dbus-daemon started for it, named in DBUS_SESSION_BUS_ADDRESS
// while it runs, so that nothing reaches the desktop the tests run on.
//
//   PrivateBus bus;                 // in SetUp
//   if (!bus.start()) GTEST_SKIP() << bus.problem;
//   ... sd_bus_open_user() reaches it ...
//   bus.stop();                     // in TearDown (the destructor does it too)
#pragma once

#include <string>

#include <sys/types.h>

struct PrivateBus {
  bool start();
  void stop();
  ~PrivateBus() { stop(); }
  pid_t daemon = -1;
  std::string problem;  // why it could not start
};

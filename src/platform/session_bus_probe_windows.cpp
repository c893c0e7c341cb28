#include "platform/session_bus_probe.h"

// Windows has no session bus.
bool sessionBusAnswers(std::int32_t) { return true; }

bool sessionBusSilent() { return false; }

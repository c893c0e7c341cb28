#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/session_bus_probe.h"

namespace {

bool silent = false;

std::int64_t nowMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The socket address of the address's first entry; false for anything but unix:path= and
// unix:abstract= (the forms a desktop names), or a name that does not fit.
bool socketAddress(const char* address, sockaddr_un* socketName, socklen_t* length) {
  std::memset(socketName, 0, sizeof *socketName);
  socketName->sun_family = AF_UNIX;
  if (std::strncmp(address, "unix:", 5) != 0) return false;
  // Keys are separated by commas, entries by semicolons; values are escaped with %XX.
  for (const char* key = address + 5; *key && *key != ';';) {
    const char* end = key + std::strcspn(key, ",;");
    const bool path = std::strncmp(key, "path=", 5) == 0, abstract = std::strncmp(key, "abstract=", 9) == 0;
    if (path || abstract) {
      const char* value = key + (path ? 5 : 9);
      std::size_t n = abstract ? 1 : 0;  // an abstract name starts with a NUL byte
      while (value < end) {
        if (n + 1 >= sizeof socketName->sun_path) return false;
        char c = *value++;
        if (c == '%' && end - value >= 2) {
          char hex[3] = {value[0], value[1], 0};
          c = static_cast<char>(std::strtol(hex, nullptr, 16));
          value += 2;
        }
        socketName->sun_path[n++] = c;
      }
      *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + n);
      return n > 0;
    }
    key = *end == ',' ? end + 1 : end;
  }
  return false;
}

}  // namespace

bool sessionBusAnswers(std::int32_t milliseconds) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  sockaddr_un socketName{};
  socklen_t length = 0;
  if (!address || !socketAddress(address, &socketName, &length)) return true;
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return true;
  const std::int64_t deadline = nowMilliseconds() + milliseconds;
  bool answered = true;
  if (connect(s, reinterpret_cast<const sockaddr*>(&socketName), length) == 0 || errno == EINPROGRESS ||
      errno == EAGAIN) {
    // D-Bus begins with a NUL byte and an AUTH line; any reply at all (OK, REJECTED, an error) is
    // an answer. A listening socket whose backlog took the connection but that nobody serves
    // answers nothing.
    char hello[64] = {'\0'};
    int size = 1 + std::snprintf(hello + 1, sizeof hello - 1, "AUTH EXTERNAL ");
    char uid[16];
    const int uidLength = std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
    for (int i = 0; i < uidLength; ++i)
      size += std::snprintf(hello + size, sizeof hello - static_cast<std::size_t>(size), "%02x", uid[i]);
    size += std::snprintf(hello + size, sizeof hello - static_cast<std::size_t>(size), "\r\n");
    std::int32_t sent = 0;
    answered = false;
    for (;;) {
      const std::int64_t left = deadline - nowMilliseconds();
      if (left <= 0) break;
      pollfd p{s, static_cast<short>(sent < size ? POLLOUT | POLLIN : POLLIN), 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0) {
        if (errno == EINTR) continue;
        answered = true;
        break;
      }
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        answered = true;  // a reply, or a bus that ended the connection: either is quick to learn
        break;
      }
      if ((p.revents & POLLOUT) && sent < size) {
        const ssize_t w = send(s, hello + sent, static_cast<std::size_t>(size - sent), MSG_NOSIGNAL);
        if (w < 0 && errno != EAGAIN && errno != EINTR) {
          answered = true;
          break;
        }
        if (w > 0) sent += static_cast<std::int32_t>(w);
      }
    }
  }
  close(s);
  silent = !answered;
  return answered;
}

bool sessionBusSilent() { return silent; }

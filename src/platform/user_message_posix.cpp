// Messages a user must see, on systems whose programs always have a standard error: the line alone.
#include <cstdarg>

#include "platform/user_message.h"

void userMessage(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stream, format, arguments);
  va_end(arguments);
  std::fputc('\n', stream);
  std::fflush(stream);
}

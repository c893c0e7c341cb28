// Text as a JSON string literal: quotes, backslashes and control characters (C1 too) escaped, UTF-8
// kept; a byte that is not part of a well-formed UTF-8 character becomes \ufffd, so the literal is
// valid JSON whatever a disk's names and titles hold.
#pragma once

#include <string>

std::string jsonString(const std::string& text);

// Text as a JSON string literal: quotes, backslashes and control characters escaped, UTF-8 kept.
#pragma once

#include <string>

std::string jsonString(const std::string& text);

// znk run as a program of its own, as an author runs it, for the tool's tests: ZNK_BINARY names the
// built tool (the test's target defines it).
//
//   const ProgramResult r = znk({"list", "a.znk"});   // r.status, r.out, r.err
#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"

inline ProgramResult znk(const std::vector<std::string>& arguments) { return runProgram(ZNK_BINARY, arguments); }

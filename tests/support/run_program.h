// Running a built program from a test: its exit status and what it printed.
//
//   ProgramResult r = runProgram(ZNK_BINARY, {"list", "a.znk"});
//   EXPECT_EQ(r.status, 0) << r.err;
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs the program in the current working directory and waits for it.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments);

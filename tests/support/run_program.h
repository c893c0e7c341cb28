// Running a built program from a test: its exit status and what it printed.
//
//   ProgramResult r = runProgram(ZNK_BINARY, {"list", "a.znk"});
//   EXPECT_EQ(r.status, 0) << r.err;
//   ProgramResult t = runProgramOnTerminal(ZNK_BINARY, {...});   // stdout is a terminal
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
// The same with stdout on a pseudo-terminal, as when a person runs it; out holds what the terminal
// showed (its line ends as "\r\n").
ProgramResult runProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments);

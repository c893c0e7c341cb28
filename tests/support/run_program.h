// Running a built program from a test: its exit status and what it printed.
//
//   ProgramResult r = runProgram(ZNK_BINARY, {"list", "a.znk"});
//   EXPECT_EQ(r.status, 0) << r.err;
//   ProgramResult t = runProgramOnTerminal(ZNK_BINARY, {...});   // stdout is a terminal (POSIX)
//   EXPECT_EQ(withForwardSlashes(r.err), "znk: out/a.mod: ...");  // a path the program joined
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
// showed (its line ends as "\r\n"). POSIX only: on Windows the result says the program did not run.
ProgramResult runProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments);

// Text with the paths a program joined itself written with "/" between their parts: Windows joins
// them with "\\". Elsewhere the text is returned as it is (there a backslash is part of a name).
std::string withForwardSlashes(std::string text);

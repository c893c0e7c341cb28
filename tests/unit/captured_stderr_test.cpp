// The tests' stderr capture: everything written to descriptor 2 between the two calls, whichever way
// it was written, and stderr working again afterwards (in the browser build under node too, where
// gtest's own capture leaves it closed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "support/captured_stderr.h"

namespace {

TEST(CapturedStderr, TakesWhatEveryWayOfWritingWritesAndGivesStderrBack) {
  for (int round = 0; round < 2; ++round) {
    captureStderr();
    std::fprintf(stderr, "through stderr %d\n", round);
    std::cerr << "through std::cerr" << std::endl;
    ASSERT_EQ(write(2, "through write\n", 14), 14);
    EXPECT_EQ(capturedStderr(), "through stderr " + std::to_string(round) + "\nthrough std::cerr\nthrough write\n");
    EXPECT_EQ(std::ferror(stderr), 0);
  }
  captureStderr();
  EXPECT_EQ(capturedStderr(), "") << "a capture holds only what was written during it";
  // Written to the test's own stderr: the descriptor is open again.
  EXPECT_EQ(write(2, "", 0), 0);
  EXPECT_GT(std::fprintf(stderr, "[          ] stderr is back\n"), 0);
  EXPECT_EQ(std::fflush(stderr), 0);
}

}  // namespace

// The mode of the files the player and znk make: what the umask leaves of 0666, and never less than
// the owner's own read and write, whatever umask the runtime reports.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <string>

#include "platform/file_system.h"
#include "support/fixtures.h"

namespace {

struct ModeCase {
  mode_t umask;
  mode_t mode;
};

class NewFileMode : public testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override { saved_ = umask(GetParam().umask); }
  void TearDown() override { umask(saved_); }

  static mode_t modeOf(const std::string& name) {
    struct stat status;
    EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
    return status.st_mode & 0777;
  }

  TemporaryFolder folder_;
  mode_t saved_ = 022;
};

TEST_P(NewFileMode, APendingFileOnceCommitted) {
  const std::string name = folder_.path() + "/made.znk";
  PendingFile file;
  const char* why = nullptr;
  ASSERT_TRUE(pendingFileBegin(name.c_str(), file, &why)) << why;
  pendingFileWrite(file, "ZNK", 3);
  ASSERT_TRUE(pendingFileCommit(file, true, &why)) << why;
  EXPECT_EQ(modeOf(name), GetParam().mode);
  EXPECT_EQ(readFile(name).size(), 3u);
}

TEST_P(NewFileMode, AUniqueFile) {
  std::string pattern = folder_.path() + "/out-XXXXXX";
  std::FILE* file = fileCreateUnique(pattern);
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_EQ(modeOf(pattern), GetParam().mode);
}

// 0777 is what emscripten's runtime starts with.
INSTANTIATE_TEST_SUITE_P(Umasks, NewFileMode,
                         testing::Values(ModeCase{022, 0644}, ModeCase{077, 0600}, ModeCase{0, 0666},
                                         ModeCase{027, 0640}, ModeCase{0777, 0600}, ModeCase{0277, 0600}));

}  // namespace
#endif

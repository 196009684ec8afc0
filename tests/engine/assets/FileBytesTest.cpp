/*
 * Checks that eng's file readers accept a regular file up to and including its cap, and give a
 * reason in `problem` when they refuse. One temporary directory holds the small file, the sparse
 * one and the FIFO, and a table of cases pairs each path and cap with the words expected.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/assets/FileBytes.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;

TEST(FileBytes, ReadsRegularFilesWithinTheirCapAndNothingElse) {
  TempDir dir;
  const auto small = dir.write("small.txt", "twelve bytes");
  std::string problem;
  // The cap is inclusive: 12 bytes pass a cap of 12, and the first case below refuses them at 11.
  auto bytes = eng::readRegularTextFile(small, 12, problem);
  ASSERT_TRUE(bytes) << problem;
  EXPECT_EQ(*bytes, "twelve bytes");

  // A sparse file declares its size at no cost: it is refused before a byte is read.
  const auto huge = dir.path() / "huge.txt";
  dir.write("huge.txt", "");
  std::filesystem::resize_file(huge, uint64_t{2} << 30);
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path file;
    uint64_t cap;
    const char* why;
  };
  const Case cases[] = {
      {small, 11, "12 bytes, more than the 11 it may have"},
      {huge, uint64_t{1} << 20, "2147483648 bytes, more than the 1048576 it may have"},
      {"/dev/zero", uint64_t{1} << 20, "not a regular file"},
      {fifo, uint64_t{1} << 20, "not a regular file"},  // opened without waiting for a writer
      {dir.path(), uint64_t{1} << 20, "not a regular file"},
      {dir.path() / "missing", uint64_t{1} << 20, "cannot be read (No such file or directory)"},
  };
  for (const Case& c : cases) {
    // Cleared each time, so that the reason of the case before cannot satisfy this one.
    problem.clear();
    EXPECT_FALSE(eng::readRegularFile(c.file, c.cap, problem)) << c.file;
    EXPECT_THAT(problem, HasSubstr(c.why)) << c.file;
  }
}

}  // namespace

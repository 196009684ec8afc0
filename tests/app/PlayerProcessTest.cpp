// Runs the built player as a user would and checks its exit status and output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace {

struct Run {
  int status;
  std::string output;
};

Run runPlayer(const std::string& args) {
  std::string command = std::string(PONDRO_PLAYER) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Player, RunsAnEmptyWorldHeadlessForTheGivenFrames) {
  auto run = runPlayer("--headless --frames 30 --seed 1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("stopped after 30 frames"), std::string::npos) << run.output;
}

TEST(Player, AnswersHelpAndVersion) {
  auto help = runPlayer("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  auto version = runPlayer("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("pondro ", 0), 0u) << version.output;
}

TEST(Player, BadFlagPrintsOneLineAndExitsWithTwo) {
  auto run = runPlayer("--frames lots");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "pondro: --frames needs a whole number of 0 or more, got 'lots'\n");
}

TEST(Player, WritesTheLogFile) {
  std::string path = ::testing::TempDir() + "pondro-log-test.log";
  std::remove(path.c_str());
  auto run = runPlayer("--headless --frames 1 --log " + path);
  ASSERT_EQ(run.status, 0) << run.output;
  FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::array<char, 512> line{};
  std::string contents(line.data(), std::fread(line.data(), 1, line.size(), file));
  std::fclose(file);
  EXPECT_NE(contents.find("[debug] pondro: stopped after 1 frames"), std::string::npos) << contents;
}

}  // namespace

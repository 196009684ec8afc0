/*
 * Runs the player as a child process and collects its exit status and output. The constructor
 * forks: the child changes its environment, sends its output to files in the folder and becomes
 * the player, while the parent only keeps the process id. `wait` polls until the child ends or the
 * limit passes, then reads those files. It also gives up the id, so `signal` has to come before it
 * and `wait` is called once.
 */
#include "PlayerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

// A window's video libraries keep allocations of their own until the process ends; under the
// sanitizers those are not counted as the player's leaks. Headless runs are checked in full.
void uncountVideoLibraryLeaks(const std::vector<std::string>& args) {
  // This runs in the child, so the test's own environment stays as it was.
  if (std::find(args.begin(), args.end(), "--headless") != args.end()) return;
  const char* options = std::getenv("ASAN_OPTIONS");
  // The option goes last because a later one wins: `verbosity=1` becomes
  // `verbosity=1:detect_leaks=0`.
  std::string uncounted = options && *options ? std::string(options) + ":detect_leaks=0" : "detect_leaks=0";
  ::setenv("ASAN_OPTIONS", uncounted.c_str(), 1);
}

void redirect(int fd, const std::filesystem::path& file) {
  int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(target, fd);
  ::close(target);
}

}  // namespace

PlayerProcess::PlayerProcess(const std::filesystem::path& folder, const std::vector<std::string>& args,
                             const Environment& environment)
    : folder_(folder) {
  std::vector<std::string> command = {PONDRO_PLAYER, "--data-dir", (folder / "data").string()};
  command.insert(command.end(), args.begin(), args.end());
  // These pointers lead into the strings of `command`, which must not change from here on; `execv`
  // needs the null at the end.
  std::vector<char*> argv;
  for (auto& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ != 0) return;
  uncountVideoLibraryLeaks(args);
  for (const auto& [name, value] : environment) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  redirect(STDOUT_FILENO, folder / "stdout");
  redirect(STDERR_FILENO, folder / "stderr");
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

PlayerProcess::~PlayerProcess() {
  // With no time left, a player still running is killed at once and reaped, so a test that stops
  // early leaves no process behind.
  if (pid_ > 0) wait(std::chrono::seconds(0));
}

void PlayerProcess::signal(int number) const { ::kill(pid_, number); }

PlayerProcess::Exit PlayerProcess::wait(std::chrono::seconds limit) {
  Exit exit;
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  bool killed = false;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  pid_ = -1;
  // A player ended by a signal keeps the status -1, whether the signal came from here or
  // elsewhere.
  if (!killed && WIFEXITED(status)) exit.status = WEXITSTATUS(status);
  exit.out = readFile(folder_ / "stdout");
  exit.err = readFile(folder_ / "stderr");
  return exit;
}

PlayerProcess::Exit runPlayer(const std::filesystem::path& folder, const std::vector<std::string>& args,
                              const PlayerProcess::Environment& environment) {
  return PlayerProcess(folder, args, environment).wait();
}

bool waitForText(const std::filesystem::path& file, const std::string& text, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The text is looked for before the clock, so even a limit of zero gets one look. A file not
  // there yet reads as empty.
  while (readFile(file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::string readFile(const std::filesystem::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

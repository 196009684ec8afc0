#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The built player run as a user runs it, in a folder of its own: its progress, standard
// output and standard error are kept there. The environment is the test's, with the changes
// given (a variable without a value is removed).
class PlayerProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

  struct Exit {
    int status = -1;  // the exit status; -1 when the player did not exit by itself in time
    std::string out;
    std::string err;
  };

  PlayerProcess(const std::filesystem::path& folder, const std::vector<std::string>& args,
                const Environment& environment = {});
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  void signal(int number) const;
  // Waits for the player to exit; one still running after `limit` is killed.
  Exit wait(std::chrono::seconds limit = std::chrono::seconds(60));

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

// Runs the player to its end.
PlayerProcess::Exit runPlayer(const std::filesystem::path& folder, const std::vector<std::string>& args,
                              const PlayerProcess::Environment& environment = {});

// Waits until `file` holds `text`; false when it does not within `limit`.
bool waitForText(const std::filesystem::path& file, const std::string& text,
                 std::chrono::seconds limit = std::chrono::seconds(30));

std::string readFile(const std::filesystem::path& file);

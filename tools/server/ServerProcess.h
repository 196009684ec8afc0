#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// pondro-server run as a child process, for tests and benchmarks: started with the arguments
// given, ready once it has printed its address, stopped with SIGTERM.
class ServerProcess {
 public:
  // Starts `program` with `args` and waits up to `limit` for its address. When it does not
  // come, url() is empty and the server's exit status and standard error are at hand.
  ServerProcess(const std::string& program, const std::vector<std::string>& args,
                std::chrono::milliseconds limit = std::chrono::seconds(20));
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // "http://127.0.0.1:PORT" (or https://…), empty when the server did not start.
  const std::string& url() const { return url_; }
  pid_t pid() const { return pid_; }

  // Sends SIGTERM and waits for the server to end, as wait() does.
  int stop(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Waits for the server to end by itself, for at most `limit` before it is killed; its exit
  // status, -1 when it was killed or ended by a signal. Later calls give the same status.
  int wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // What the server wrote on standard error; complete once it has ended.
  const std::string& errorOutput() const { return errors_; }
  // The server's resident memory in bytes, read from /proc; 0 when unknown.
  long residentBytes() const;

 private:
  void readErrors();

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = -1;
  std::string url_;
  std::string errors_;
};

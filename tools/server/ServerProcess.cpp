/*
 * Starts a program with its output streams on pipes, takes its first output line as the address,
 * and later collects its exit status. Standard error is drained during every wait, because a full
 * pipe would block the child. A positive pid_ means the child has not been reaped; wait() then
 * clears it and keeps the status.
 */
#include "tools/server/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

namespace {

// Reads what is there without waiting; false once the writer has closed the pipe.
bool drain(int fd, std::string& into) {
  char buffer[4096];
  while (true) {
    // Needs a non-blocking descriptor, or it would wait here once the pipe is empty.
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<size_t>(got));
      continue;
    }
    return got < 0 && errno == EAGAIN;
  }
}

}  // namespace

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& args,
                             std::chrono::milliseconds limit) {
  int out[2], err[2];
  // The child's copies made by dup2 lose O_CLOEXEC and survive execv, while the original pipe ends
  // close by themselves.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
  std::vector<std::string> command = {program};
  command.insert(command.end(), args.begin(), args.end());
  // The pointers refer into `command`, which must not change from here on.
  std::vector<char*> argv;
  for (auto& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
  ::fcntl(out_, F_SETFL, O_NONBLOCK);
  ::fcntl(err_, F_SETFL, O_NONBLOCK);

  std::string printed;
  auto deadline = std::chrono::steady_clock::now() + limit;
  // poll() waits at most 20 ms, so the deadline and standard error are looked at even when the
  // server prints nothing.
  while (printed.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{out_, POLLIN, 0};
    ::poll(&ready, 1, 20);
    readErrors();
    if (!drain(out_, printed)) break;  // the server ended
  }
  if (auto end = printed.find('\n'); end != std::string::npos) url_ = printed.substr(0, end);
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop();
  for (int fd : {out_, err_}) {
    if (fd >= 0) ::close(fd);
  }
}

void ServerProcess::readErrors() {
  if (err_ >= 0) drain(err_, errors_);
}

int ServerProcess::stop(std::chrono::milliseconds limit) {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
  return wait(limit);
}

int ServerProcess::wait(std::chrono::milliseconds limit) {
  // Already reaped, or never started: the kept status is returned, -1 at first.
  if (pid_ <= 0) return status_;
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    readErrors();
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Picks up what was written between the last round and the end.
  readErrors();
  // Keeps a later stop() from signalling a process that has since been given the same number.
  pid_ = -1;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return status_;
}

long ServerProcess::residentBytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives the figure in kB: "VmRSS: 1234 kB" becomes 1234 * 1024 = 1263616 bytes.
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

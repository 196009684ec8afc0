#include "engine/assets/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& file, uint64_t maxBytes, std::string& problem) {
  // Without blocking, so that opening a pipe nobody writes to returns at once.
  Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  const auto declared = static_cast<uint64_t>(status.st_size);
  auto tooLarge = [&](uint64_t size) {
    problem = std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " it may have";
    return std::nullopt;
  };
  if (declared > maxBytes) return tooLarge(declared);
  // The file may grow while it is read: what is read is bounded, not what it said.
  std::vector<uint8_t> bytes(static_cast<size_t>(declared));
  size_t got = 0;
  while (true) {
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) return tooLarge(bytes.size());
      bytes.resize(bytes.size() + 4096);
    }
    ssize_t count = ::read(in.fd, bytes.data() + got, bytes.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      problem = std::string("cannot be read (") + std::strerror(errno) + ")";
      return std::nullopt;
    }
    if (count == 0) break;
    got += static_cast<size_t>(count);
  }
  if (got > maxBytes) return tooLarge(got);
  bytes.resize(got);
  return bytes;
}

std::optional<std::string> readRegularTextFile(const std::string& file, uint64_t maxBytes, std::string& problem) {
  auto bytes = readRegularFile(file, maxBytes, problem);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace eng

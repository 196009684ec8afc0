#pragma once

// A disk of a test's own, so that a full or a read-only disk is a real one: a small tmpfs, or a
// read-only view of a folder (a bind mount). Mounting needs the right to (root, where the
// container allows it); where it is refused the maker gives null, and the test skips.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class MountedDisk {
 public:
  // A tmpfs of `bytes` at the folder `at`, made if missing.
  static std::unique_ptr<MountedDisk> tmpfs(const std::filesystem::path& at, size_t bytes) {
    std::filesystem::create_directories(at);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, size.c_str()) != 0) return nullptr;
    return std::unique_ptr<MountedDisk>(new MountedDisk(at));
  }

  // `folder` as it is, seen read-only at `at`.
  static std::unique_ptr<MountedDisk> readOnlyView(const std::filesystem::path& folder,
                                                   const std::filesystem::path& at) {
    std::filesystem::create_directories(at);
    if (::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return nullptr;
    auto disk = std::unique_ptr<MountedDisk>(new MountedDisk(at));
    if (::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) return nullptr;
    return disk;
  }

  ~MountedDisk() { ::umount2(at_.c_str(), MNT_DETACH); }
  MountedDisk(const MountedDisk&) = delete;
  MountedDisk& operator=(const MountedDisk&) = delete;

  const std::filesystem::path& path() const { return at_; }

  // Takes every free byte of the disk into the file "filler".
  void fill() const {
    std::ofstream filler(at_ / "filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
    std::ofstream tail(at_ / "filler-tail", std::ios::binary);
    while (tail.put('f') && tail.flush()) {
    }
  }
  // Gives the space of fill() back.
  void unfill() const {
    std::filesystem::remove(at_ / "filler");
    std::filesystem::remove(at_ / "filler-tail");
  }

 private:
  explicit MountedDisk(std::filesystem::path at) : at_(std::move(at)) {}

  std::filesystem::path at_;
};

#define SKIP_WITHOUT_DISK(disk) \
  if (!(disk)) GTEST_SKIP() << "no disk of the test's own: mounting is refused here (" << std::strerror(errno) << ")"

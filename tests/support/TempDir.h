/*
 * Gives a test a scratch folder that lasts as long as the object. It must be constructed while a
 * test runs, since the folder is named after the current one.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // Tells apart several folders made in one process, as the process id does for test runs side
    // by side.
    static int made = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("pondro-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" + std::to_string(::getpid()) +
             "-" + std::to_string(++made));
    // Process ids come round again, so a killed run may have left files here.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `contents` to the file at `relative`, making its folders.
  std::filesystem::path write(const std::string& relative, const std::string& contents) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }

 private:
  std::filesystem::path path_;
};

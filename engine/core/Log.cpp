/*
 * Sends each log line to the file, if one is open, and then to either the innermost capture or
 * standard error. The file, the program name and the active capture are shared by the whole
 * process. Captures form a chain: each remembers the one it replaced and puts it back when it
 * ends.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <utility>

#include "engine/core/Time.h"

namespace eng {
namespace {

LogCapture* activeCapture = nullptr;

std::string& programName() {
  static std::string name;
  return name;
}

std::ofstream& logFile() {
  static std::ofstream file;
  return file;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

std::string timestamp() {
  int64_t now = Clock::nowMillis();
  std::time_t seconds = static_cast<std::time_t>(now / 1000);
  // The remainder is the millisecond part: 61500 gives 61 seconds and .500.
  auto millis = now % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  if (auto& file = logFile(); file.is_open()) {
    file << timestamp() << " [" << levelName(level) << "] " << text << '\n' << std::flush;
  }
  // Debug lines are captured too, since the filter that drops them comes later.
  if (activeCapture) {
    activeCapture->lines_.push_back({level, std::string(text)});
    return;
  }
  if (level == LogLevel::Debug) return;
  if (programName().empty()) {
    std::cerr << '[' << levelName(level) << "] " << text << '\n';
  } else {
    std::cerr << programName() << ": " << text << '\n';
  }
}

void Log::currentException(std::string_view context) {
  try {
    // Rethrows the exception being handled to sort it by type; with none being handled, a bare
    // throw ends the program through std::terminate.
    throw;
  } catch (const std::exception& error) {
    Log::error(std::string(context) + ": " + error.what());
  } catch (...) {
    Log::error(context);
  }
}

bool Log::setFile(const std::string& path) {
  auto& file = logFile();
  // The old file is closed first, so after a failed open no file receives lines, and the error
  // below reaches only the capture or standard error.
  file.close();
  file.open(path, std::ios::app);
  if (!file.is_open()) {
    error("cannot open the log file " + path);
    return false;
  }
  return true;
}

void Log::closeFile() { logFile().close(); }

void Log::setProgramName(std::string name) { programName() = std::move(name); }

LogCapture::LogCapture() : outer_(activeCapture) { activeCapture = this; }

// Captures must end in the reverse order of their creation, as scoped locals do, so that the
// pointer restored here is still alive.
LogCapture::~LogCapture() { activeCapture = outer_; }

bool LogCapture::contains(std::string_view fragment, LogLevel level) const {
  for (const auto& line : lines_) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace eng

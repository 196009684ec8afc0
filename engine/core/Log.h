#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Warning, Error };

// The debug log: once a file is set every line goes to it; standard error shows warnings and
// errors only, so that routine lines never clutter a terminal. Lines are written as given;
// callers never log personal data or request bodies.
class Log {
 public:
  static void debug(std::string_view text) { write(LogLevel::Debug, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);
  // Inside a catch block: logs the exception being handled as an error, "context: what it
  // says" (just the context for an exception that is no std::exception).
  static void currentException(std::string_view context);

  // Appends to `path` from now on; returns false (and logs why) when the file cannot be opened.
  static bool setFile(const std::string& path);
  static void closeFile();
  // A program that names itself has its lines on standard error read "name: text" instead of
  // "[warning] text".
  static void setProgramName(std::string name);
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// While alive, collects every log line instead of printing it to stderr (the log file, if any,
// still receives them). Captures nest; the innermost one receives the lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some captured line of `level` contains `fragment`.
  bool contains(std::string_view fragment, LogLevel level) const;
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* outer_;
};

}  // namespace eng

#pragma once
// The engine's log: plain lines with a level. Lines go to stderr (info and debug only
// when enabled) and to every live LogCapture, which tests use to read what was logged.
#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view line);
inline void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
inline void Info(std::string_view line) { Write(LogLevel::Info, line); }
inline void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
inline void Error(std::string_view line) { Write(LogLevel::Error, line); }
// Whether a line of this level goes anywhere: a line built from pieces in play is built
// only when it does (building it allocates).
[[nodiscard]] bool Wanted(LogLevel level);
// Lowest level printed to stderr (default Info). Captures see every level.
void SetConsoleLevel(LogLevel level);
[[nodiscard]] LogLevel ConsoleLevel();
}  // namespace Log

// Records every line logged while it lives (captures nest).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
  // Number of lines equal to `text`.
  [[nodiscard]] int Count(std::string_view text) const;
  // Number of lines that contain `part`.
  [[nodiscard]] int CountContaining(std::string_view part) const;
  [[nodiscard]] bool Contains(std::string_view part) const { return CountContaining(part) > 0; }
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<Line> lines_;
  LogCapture* previous_ = nullptr;
};

}  // namespace qd

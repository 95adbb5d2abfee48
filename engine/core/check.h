#pragma once
// Checks at the engine's API edges: a caller misusing an engine call (a transform made its
// own ancestor, a reference read while empty) is told where, instead of the engine going
// quietly wrong.
//
//   if (!QD_CHECK(index >= 0, "SetPropertyBlock needs a material index of 0 or more")) return;
//
// A failed check logs "file:line: check failed: <message> (<condition>)" as an error, then
// traps (debug builds, and every test program, so that misuse stops the test right there)
// or goes on (release builds), and the caller takes its safe way out. Where there is no
// safe value to return (a reference to an object that is not there) QD_CHECK_OR_STOP
// stops the program in every build, after the same log line.
#include <string_view>

namespace qd {

enum class CheckFailure {
  Trap,     // stop in the debugger / end the program (debug builds, tests)
  GoOn,     // return the safe value (release builds)
};

// What a failed QD_CHECK does after logging. Defaults to Trap without NDEBUG, else GoOn.
void SetCheckFailure(CheckFailure action);
[[nodiscard]] CheckFailure GetCheckFailure();

namespace detail {
// Log, then trap or return false (QD_CHECK); log, then end the program (QD_CHECK_OR_STOP).
[[nodiscard]] bool CheckFailed(const char* file, int line, const char* condition, std::string_view message);
[[noreturn]] void CheckStop(const char* file, int line, const char* condition, std::string_view message);
}  // namespace detail

// While one lives, failed checks are recorded here and do not trap (tests of misuse).
class CheckCapture {
 public:
  CheckCapture();
  ~CheckCapture();
  CheckCapture(const CheckCapture&) = delete;
  CheckCapture& operator=(const CheckCapture&) = delete;

  [[nodiscard]] int failures() const { return failures_; }
  // "file:line" of the latest failed check, or empty.
  [[nodiscard]] std::string_view lastPlace() const { return lastPlace_; }

 private:
  friend bool detail::CheckFailed(const char*, int, const char*, std::string_view);
  int failures_ = 0;
  char lastPlace_[160] = {};
  CheckCapture* previous_ = nullptr;
};

}  // namespace qd

// True when `condition` holds; otherwise logs, may trap, and is false.
#define QD_CHECK(condition, message) \
  (static_cast<bool>(condition) ? true : ::qd::detail::CheckFailed(__FILE__, __LINE__, #condition, (message)))

// Stops the program (after logging) when `condition` does not hold.
#define QD_CHECK_OR_STOP(condition, message)                                           \
  do {                                                                                 \
    if (!static_cast<bool>(condition)) {                                               \
      ::qd::detail::CheckStop(__FILE__, __LINE__, #condition, (message));               \
    }                                                                                  \
  } while (false)

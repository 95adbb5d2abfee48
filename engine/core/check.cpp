/*
 * Reports failed checks and decides whether the program goes on. Both failure paths log one line
 * first; the recoverable one then looks for a live capture, and only without one does the
 * process-wide action decide between trapping and returning false.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace qd {
namespace {

#ifdef NDEBUG
CheckFailure g_failure = CheckFailure::GoOn;
#else
CheckFailure g_failure = CheckFailure::Trap;
#endif
CheckCapture* g_topCapture = nullptr;

// "engine/core/transform.cpp" rather than the builder's full path.
std::string_view ShortFile(const char* file) {
  std::string_view f(file);
  // Searching from the end means a checkout under /engine/src/engine/core/a.cpp still gives
  // engine/core/a.cpp; a path without the folder stays whole.
  const size_t at = f.rfind("engine/");
  return at == std::string_view::npos ? f : f.substr(at);
}

void LogFailure(const char* file, int line, const char* condition, std::string_view message) {
  std::string text(ShortFile(file));
  text += ':';
  text += std::to_string(line);
  text += ": check failed: ";
  text += message;
  text += " (";
  text += condition;
  text += ')';
  Log::Error(text);
}

}  // namespace

void SetCheckFailure(CheckFailure action) { g_failure = action; }
CheckFailure GetCheckFailure() { return g_failure; }

CheckCapture::CheckCapture() : previous_(g_topCapture) { g_topCapture = this; }
// Restoring the outer capture relies on captures ending in reverse order of their creation.
CheckCapture::~CheckCapture() { g_topCapture = previous_; }

bool detail::CheckFailed(const char* file, int line, const char* condition, std::string_view message) {
  LogFailure(file, line, condition, message);
  if (CheckCapture* c = g_topCapture) {
    // Only the innermost capture counts the failure, and returning here skips the trap even when
    // the action is Trap.
    ++c->failures_;
    std::snprintf(c->lastPlace_, sizeof c->lastPlace_, "%.*s:%d", static_cast<int>(ShortFile(file).size()),
                  ShortFile(file).data(), line);
    return false;
  }
  if (g_failure == CheckFailure::Trap) __builtin_trap();
  return false;
}

void detail::CheckStop(const char* file, int line, const char* condition, std::string_view message) {
  LogFailure(file, line, condition, message);
  // A trap skips the normal exit work, so buffered stderr text has to be pushed out first.
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace qd

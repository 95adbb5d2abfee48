/*
 * Hands each line to a linked stack of captures, newest first, then prints it to stderr if its
 * level reaches the console threshold. Captures push themselves on construction and pop on
 * destruction.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace qd {
namespace {
LogLevel g_consoleLevel = LogLevel::Info;
LogCapture* g_topCapture = nullptr;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug: ";
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  for (LogCapture* c = g_topCapture; c != nullptr; c = c->previous_) {
    c->lines_.push_back({level, std::string(line)});
  }
  if (level >= g_consoleLevel) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
  }
}

bool Log::Wanted(LogLevel level) { return level >= g_consoleLevel || g_topCapture != nullptr; }

void Log::SetConsoleLevel(LogLevel level) { g_consoleLevel = level; }
LogLevel Log::ConsoleLevel() { return g_consoleLevel; }

// Saves the old head before replacing it, since Write follows these links.
LogCapture::LogCapture() : previous_(g_topCapture) { g_topCapture = this; }

LogCapture::~LogCapture() {
  // Captures are scoped, so the one ending is the newest.
  g_topCapture = previous_;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const Line& l : lines_) n += l.text == text ? 1 : 0;
  return n;
}

int LogCapture::CountContaining(std::string_view part) const {
  int n = 0;
  // A line counts once however often it holds `part`; an empty `part` matches every line.
  for (const Line& l : lines_) n += l.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace qd

#pragma once
// The local queue where the analytics and social stand-ins keep the events they were sent,
// in one SQLite file (normally <data dir>/events.sqlite). Nothing is ever uploaded.
//
// Every append is committed when it returns (an app event and its parameters together).
// A file that is not a sound event queue is moved aside to "<file>.corrupt-<UTC time>" and
// a fresh queue started; a file that cannot be used at all leaves the queue in memory for
// this run. Both are logged as errors. Nothing here throws. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qd {

// The codes are stored: keep them stable.
enum class ProgressionStatus { Start = 1, Complete = 2 };

struct ProgressionEvent {
  ProgressionStatus status = ProgressionStatus::Start;
  std::string progression;  // e.g. "Level 3"
  std::int32_t score = 0;
  std::int64_t timeUnixMs = 0;  // when it was sent, milliseconds since 1970 UTC
  friend bool operator==(const ProgressionEvent&, const ProgressionEvent&) = default;
};

using AppEventParameters = std::map<std::string, std::string, std::less<>>;

struct AppEvent {
  std::string name;  // e.g. "fb_mobile_level_achieved"
  std::optional<double> valueToSum;  // a NaN is kept as none
  AppEventParameters parameters;
  std::int64_t timeUnixMs = 0;
  friend bool operator==(const AppEvent&, const AppEvent&) = default;
};

// Milliseconds since 1970 UTC, the stamp given to each event.
[[nodiscard]] std::int64_t NowUnixMs();

// How much the queue keeps of each kind of event (progression, app). Past either bound the
// oldest are dropped, and how many is logged: at opening and after each append.
struct EventQueueLimits {
  std::int64_t maxEvents = 10000;
  std::int64_t maxAgeMs = 30LL * 24 * 60 * 60 * 1000;  // 30 days
};

class EventQueue {
 public:
  // Opens the queue kept in `file`, creating missing folders and the file. An empty path
  // makes a queue that lives in memory only.
  explicit EventQueue(std::filesystem::path file, EventQueueLimits limits = {});
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;
  ~EventQueue();

  // False (and an error logged) when the event could not be stored.
  bool Append(const ProgressionEvent& event);
  bool Append(const AppEvent& event);

  // Deletes every queued event of the kind (app events with their parameters), from the
  // file too. The number deleted, or -1 (and an error logged) when the file refused.
  int DeleteProgressionEvents();
  int DeleteAppEvents();

  // Everything queued, oldest first.
  [[nodiscard]] std::vector<ProgressionEvent> progressionEvents() const;
  [[nodiscard]] std::vector<AppEvent> appEvents() const;

  // The file this queue was asked to use; empty for an in-memory queue.
  [[nodiscard]] const std::filesystem::path& file() const;
  // False when events last only until the game quits.
  [[nodiscard]] bool persistent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qd

#pragma once
// The analytics SDK stand-in: it starts, then queues the progression events it is sent in
// the local event queue (see event_queue.h); it uploads nothing.
//
// Events sent before Initialize, or while data use is not allowed, are dropped with a debug
// line, as an SDK that was never started drops them. Game code calls Analytics::Get().
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/services/event_queue.h"

namespace qd {

class AnalyticsSdk {
 public:
  // Null: a queue of its own in memory.
  explicit AnalyticsSdk(std::shared_ptr<EventQueue> queue = nullptr);
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;
  ~AnalyticsSdk();

  // Starts the SDK; from now on events are queued. A second call changes nothing.
  void Initialize();
  [[nodiscard]] bool isInitialized() const { return initialized_; }

  // Queues the event stamped with the current time, or drops it (see above).
  void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                           std::int32_t score);

  // The player's analytics answer; allowed until told otherwise. While false every event
  // is dropped, even after Initialize, and false deletes the progression events queued so
  // far: a player who takes consent back leaves nothing behind.
  void SetDataUseAllowed(bool allowed);
  [[nodiscard]] bool dataUseAllowed() const { return dataUseAllowed_; }

  // The progression events in the queue, oldest first, read back from storage.
  [[nodiscard]] std::vector<ProgressionEvent> QueuedEvents() const;
  [[nodiscard]] EventQueue& queue() const { return *queue_; }

 private:
  std::shared_ptr<EventQueue> queue_;
  bool initialized_ = false;
  bool dataUseAllowed_ = true;
};

// "start" or "complete"; "unknown" outside the enum.
[[nodiscard]] std::string_view ProgressionStatusName(ProgressionStatus status);

// The process-wide SDK; until Set, the first use makes one with an in-memory queue.
namespace Analytics {
// Null puts a fresh in-memory one in place at the next Get.
void Set(std::unique_ptr<AnalyticsSdk> sdk);
[[nodiscard]] AnalyticsSdk& Get();
}  // namespace Analytics

}  // namespace qd

/*
 * Gates progression events and passes the accepted ones to an event queue. An event gets through
 * only when Initialize has run and data use is allowed; both flags are checked at the moment it is
 * sent, so dropped events are not recovered later.
 */
#include "engine/services/analytics.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace qd {

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
  }
  return "unknown";
}

// Replacing null with a new queue keeps queue_ non-null, which the other methods rely on when they
// dereference it unchecked.
AnalyticsSdk::AnalyticsSdk(std::shared_ptr<EventQueue> queue)
    : queue_(queue != nullptr ? std::move(queue) : std::make_shared<EventQueue>("")) {}

AnalyticsSdk::~AnalyticsSdk() = default;

void AnalyticsSdk::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  Log::Info("analytics: started");
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                       std::int32_t score) {
  if (!initialized_ || !dataUseAllowed_) {
    // Leaves before the message strings are built when debug lines are not wanted.
    if (!Log::Wanted(LogLevel::Debug)) return;
    Log::Debug("analytics: dropped " + std::string(ProgressionStatusName(status)) + " event '" +
               std::string(progression) + (initialized_ ? "' (data use not allowed)" : "' (not started)"));
    return;
  }
  ProgressionEvent event;
  event.status = status;
  event.progression = std::string(progression);
  event.score = score;
  event.timeUnixMs = NowUnixMs();
  queue_->Append(event);
}

void AnalyticsSdk::SetDataUseAllowed(bool allowed) {
  dataUseAllowed_ = allowed;
  // Allowing use again only lets new events in. The deletion below does not depend on Initialize,
  // so events already in a shared queue go even if this SDK never started.
  if (allowed) return;
  if (const int deleted = queue_->DeleteProgressionEvents(); deleted > 0) {
    Log::Info("analytics: data use not allowed; deleted the " + std::to_string(deleted) + " queued events");
  }
}

std::vector<ProgressionEvent> AnalyticsSdk::QueuedEvents() const {
  return queue_->progressionEvents();
}

namespace Analytics {
namespace {
std::unique_ptr<AnalyticsSdk>& Current() {
  static std::unique_ptr<AnalyticsSdk> sdk;
  return sdk;
}
}  // namespace

void Set(std::unique_ptr<AnalyticsSdk> sdk) { Current() = std::move(sdk); }

AnalyticsSdk& Get() {
  if (Current() == nullptr) Current() = std::make_unique<AnalyticsSdk>();
  return *Current();
}
}  // namespace Analytics

}  // namespace qd

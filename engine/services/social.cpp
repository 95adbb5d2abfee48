/*
 * Gates app events on two flags, successful initialisation and permitted data use, then stamps and
 * appends them to the queue. Both flags are tested in LogAppEvent, which ActivateApp also goes
 * through. The queue is held by shared pointer, so it can outlive this SDK.
 */
#include "engine/services/social.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace qd {

SocialSdk::SocialSdk(std::shared_ptr<EventQueue> queue, bool initializationFails)
    : queue_(queue != nullptr ? std::move(queue) : std::make_shared<EventQueue>("")),
      initializationFails_(initializationFails) {}

SocialSdk::~SocialSdk() = default;

void SocialSdk::Init(const InitCallback& onInitComplete, const HideCallback& /*onHideGame*/) {
  if (!initialized_) {
    initialized_ = !initializationFails_;
    Log::Info(initialized_ ? "social: initialised" : "social: initialisation failed");
  }
  // Runs after success, failure and repeated calls alike, so being called back is no proof of
  // success.
  if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() { LogAppEvent(kActivateAppEvent, std::nullopt, {}); }

void SocialSdk::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                            const AppEventParameters& parameters) {
  if (!initialized_ || !dataUseAllowed_) {
    Log::Debug("social: dropped app event '" + std::string(name) +
               (initialized_ ? "' (data use not allowed)" : "' (not initialised)"));
    return;
  }
  AppEvent event;
  event.name = std::string(name);
  event.valueToSum = valueToSum;
  event.parameters = parameters;
  event.timeUnixMs = NowUnixMs();
  queue_->Append(event);
}

// Refusal deletes on every call, even a repeated one, while allowing again restores nothing. A new
// SDK starts out allowed, so a refusal has to be passed on again after Set.
void SocialSdk::SetDataUseAllowed(bool allowed) {
  dataUseAllowed_ = allowed;
  if (allowed) return;
  if (const int deleted = queue_->DeleteAppEvents(); deleted > 0) {
    Log::Info("social: data use not allowed; deleted the " + std::to_string(deleted) + " queued app events");
  }
}

std::vector<AppEvent> SocialSdk::QueuedEvents() const { return queue_->appEvents(); }

namespace Social {
namespace {
std::unique_ptr<SocialSdk>& Current() {
  static std::unique_ptr<SocialSdk> sdk;
  return sdk;
}
}  // namespace

// The former SDK is destroyed here, so references from an earlier Get must not be kept across it.
void Set(std::unique_ptr<SocialSdk> sdk) { Current() = std::move(sdk); }

SocialSdk& Get() {
  if (Current() == nullptr) Current() = std::make_unique<SocialSdk>();
  return *Current();
}
}  // namespace Social

}  // namespace qd

#pragma once
// The social SDK stand-in: it initialises, then queues its app-activation event and the app
// events it is sent in the local event queue (see event_queue.h); it uploads nothing.
//
// Events sent before a successful Init, or while data use is not allowed, are dropped with
// a debug line. Game code calls Social::Get(). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/services/event_queue.h"

namespace qd {

class SocialSdk {
 public:
  // The name under which ActivateApp queues its event.
  static constexpr std::string_view kActivateAppEvent = "fb_mobile_activate_app";

  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  // Null queue: one of its own in memory. `initializationFails`: every Init ends
  // uninitialised, as when the service cannot be reached.
  explicit SocialSdk(std::shared_ptr<EventQueue> queue = nullptr, bool initializationFails = false);
  SocialSdk(const SocialSdk&) = delete;
  SocialSdk& operator=(const SocialSdk&) = delete;
  ~SocialSdk();

  // Initialises the SDK and calls `onInitComplete` before returning; isInitialized() then
  // says whether it worked. An initialised SDK only calls `onInitComplete` again. This
  // stand-in shows no screens of its own, so it never calls `onHideGame`.
  void Init(const InitCallback& onInitComplete, const HideCallback& onHideGame);
  [[nodiscard]] bool isInitialized() const { return initialized_; }

  // Queues kActivateAppEvent, with no value and no parameters.
  void ActivateApp();
  // Queues the event stamped with the current time, or drops it (see above).
  void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                   const AppEventParameters& parameters);

  // The player's analytics answer; allowed until told otherwise. While false every event
  // is dropped, even after Init, and false deletes the app events queued so far.
  void SetDataUseAllowed(bool allowed);
  [[nodiscard]] bool dataUseAllowed() const { return dataUseAllowed_; }

  // The app events in the queue, oldest first, read back from storage.
  [[nodiscard]] std::vector<AppEvent> QueuedEvents() const;
  [[nodiscard]] EventQueue& queue() const { return *queue_; }

 private:
  std::shared_ptr<EventQueue> queue_;
  bool initializationFails_ = false;
  bool initialized_ = false;
  bool dataUseAllowed_ = true;
};

// The process-wide SDK; until Set, the first use makes one with an in-memory queue.
namespace Social {
// Null puts a fresh in-memory one in place at the next Get.
void Set(std::unique_ptr<SocialSdk> sdk);
[[nodiscard]] SocialSdk& Get();
}  // namespace Social

}  // namespace qd

#include "engine/services/services.h"

#include <memory>

#include "engine/services/analytics.h"
#include "engine/services/event_queue.h"
#include "engine/services/social.h"

namespace qd::Services {

std::filesystem::path EventQueueFile(const std::filesystem::path& dataDir) {
  return dataDir / "events.sqlite";
}

void OpenEventQueue(const std::filesystem::path& file) {
  // The old SDKs let go of the old queue first; it may be the same file.
  Analytics::Set(nullptr);
  Social::Set(nullptr);
  auto queue = std::make_shared<EventQueue>(file);
  Analytics::Set(std::make_unique<AnalyticsSdk>(queue));
  Social::Set(std::make_unique<SocialSdk>(queue));
}

}  // namespace qd::Services

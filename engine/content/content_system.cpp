#include "engine/content/content_system.h"

#include <algorithm>

#include "engine/content/async_load.h"

namespace qd::content_detail {

ContentSystem& ContentSystem::Of(World& world) {
  if (ContentSystem* existing = world.GetSystem<ContentSystem>()) return *existing;
  return world.AddSystem(std::make_unique<ContentSystem>(world));
}

GameObject* ContentSystem::FindTemplate(std::string_view name) const {
  auto it = templates_.find(std::string(name));
  return it == templates_.end() ? nullptr : it->second.Get();
}

void ContentSystem::SetTemplate(const std::string& name, GameObject& root) { templates_[name] = Ref<GameObject>(root); }

void ContentSystem::Render() {
  if (loads_.empty()) return;
  constexpr float kStepSec = 1.0f / 60;
  // Frames paced at a 60 Hz display come a little early or late: the credit carries over,
  // and a frame just short of a step's time still takes one.
  constexpr float kEarlySec = 0.1f * kStepSec;
  stepCreditSec_ = std::min(stepCreditSec_ + world_.time().unscaledDeltaTime, 2 * kStepSec);
  if (stepCreditSec_ + kEarlySec < kStepSec) return;
  stepCreditSec_ = std::max(stepCreditSec_ - kStepSec, 0.0f);
  std::shared_ptr<AsyncLoadState> load = loads_.front();  // a callback of the new scene may queue more
  load->Advance(world_, *this, readingSec_);
  if (load->done()) loads_.pop_front();
}

}  // namespace qd::content_detail

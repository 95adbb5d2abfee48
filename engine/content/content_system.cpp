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
  stepCreditSec_ = std::min(stepCreditSec_ + world_.time().unscaledDeltaTime, kStepSec);
  if (stepCreditSec_ + 1e-5f < kStepSec) return;
  stepCreditSec_ = 0;
  std::shared_ptr<AsyncLoadState> load = loads_.front();  // a callback of the new scene may queue more
  load->Advance(world_, *this);
  if (load->done()) loads_.pop_front();
}

}  // namespace qd::content_detail

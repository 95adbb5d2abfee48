/*
 * Passes scene requests on to the content system of the current world and answers with defaults
 * where there is no world or no load. An immediate load runs inside the call and hands back its
 * result. A background load is a state object shared between the system's queue and the returned
 * handle, so the handle sees progress and can hold activation back without asking the world again.
 */
#include "engine/content/scene_manager.h"

#include <algorithm>

#include "engine/content/async_load.h"
#include "engine/content/content_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// The accessors return references, so the default has to outlive the call; a function-local static
// does.
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

const LoadResult& NoLoad() {
  static const LoadResult none;
  return none;
}

LoadResult NoWorld() {
  LoadResult r;
  r.ok = false;
  r.errors.push_back({"", "", 0, 0, "no world to load the scene into"});
  return r;
}

}  // namespace

// A handle without a load reports progress 0 and yet is done, so a loop that waits on isDone()
// ends, while one that waits for progress to climb would not.
float AsyncOperation::progress() const { return state_ ? state_->progress() : 0.0f; }
bool AsyncOperation::isDone() const { return !state_ || state_->done(); }
bool AsyncOperation::allowSceneActivation() const { return !state_ || state_->allowSceneActivation; }
void AsyncOperation::SetAllowSceneActivation(bool allow) {
  if (state_) state_->allowSceneActivation = allow;
}
const std::string& AsyncOperation::sceneName() const { return state_ ? state_->sceneName() : EmptyName(); }
const LoadResult& AsyncOperation::result() const { return state_ ? state_->result() : NoLoad(); }

LoadResult SceneManager::LoadScene(std::string_view name) {
  World* world = World::TryCurrent();
  LoadResult result = world != nullptr ? Content::LoadScene(*world, name) : NoWorld();
  if (!result.ok) {
    Log::Error("Scene '" + std::string(name) + "' was not loaded (" + std::to_string(result.errors.size()) +
               " problems):");
    for (const ContentError& e : result.errors) Log::Error(e.ToString());
  }
  return result;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) {
  World* world = World::TryCurrent();
  if (world == nullptr) {
    Log::Error("Scene '" + std::string(name) + "' was not loaded: no world");
    return AsyncOperation();
  }
  // The queue gets its own share of the state before the handle takes this one by move, so the
  // load goes on even if the caller drops the handle.
  auto state = std::make_shared<content_detail::AsyncLoadState>(std::string(name));
  content_detail::ContentSystem::Of(*world).Enqueue(state);
  return AsyncOperation(std::move(state));
}

void SceneManager::SetReadingTimePerStep(double milliseconds) {
  if (World* world = World::TryCurrent()) {
    // Milliseconds become seconds, and negative values count as 0: 4 becomes 0.004, -3 becomes 0.
    content_detail::ContentSystem::Of(*world).SetReadingTimePerStep(std::max(milliseconds, 0.0) / 1000);
  }
}

const std::string& SceneManager::ActiveSceneName() {
  World* world = World::TryCurrent();
  auto* system = world != nullptr ? world->GetSystem<content_detail::ContentSystem>() : nullptr;
  return system != nullptr ? system->activeScene() : EmptyName();
}

const LoadResult& SceneManager::lastLoadResult() {
  World* world = World::TryCurrent();
  auto* system = world != nullptr ? world->GetSystem<content_detail::ContentSystem>() : nullptr;
  return system != nullptr ? system->lastResult() : NoLoad();
}

}  // namespace qd
